// The front end's one page context: the host's colour page (borrowed), its
// resolution, the 1-bit images derived from it and the switches that say
// how engine calls see the page. Plain module data: one page at a time and
// one caller at a time.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/zok_records.h"

// Resolution taken for a page whose resolution is not given (0 or less).
inline constexpr int32_t kDefaultPageDpi = 400;

struct PageContext {
    BITMAPINFOHEADER* colourPage = nullptr;  // borrowed; null between pages
    int32_t xDpi = 0;
    int32_t yDpi = 0;
    void* hostCallback = nullptr;  // handed unchanged to the support library's page work
    int32_t bitCount = 0;
    ZOK_IMAGE binaryPage{};  // owned; rows of (width + 15) / 16 * 2 bytes
    int32_t binaryPageStale = 1;
    ZOK_IMAGE copyImage{};  // the image of one engine call; owned
    int32_t enlargementAllowed = 1;
    int32_t enlargementOn = 0;
    int32_t enlargementFactor = 1;
    BITMAPINFOHEADER* enlargedColourPage = nullptr;  // owned by the resize object
    ZOK_IMAGE enlargedBinaryPage{};                  // owned; rows of (2 x width + 31) / 32 x 4 bytes
    int32_t enlargedPageStale = 1;
    ZOK_IMAGE enlargedCopyImage{};  // owned
    int32_t scaleCallbacks = 0;     // set only for one engine call on the enlarged page
    int32_t firstPage = 1;
    int32_t useCopyImage = 1;
    ZOK_IMAGE backgroundMask{};  // the PDF pre-processing's empty page mask; owned, freed at page start
    ZOK_IMAGE localImage{};  // a filter call's binarised host bitmap; owned, freed after the call
                             // (or, after a caught crash, at the next such call or page start)  // colour callbacks read the copy image, else the binary page
};

extern PageContext g_page;

// Frees an image's rows (ZOK2MemFree) and clears the record.
void FreeImage(ZOK_IMAGE* image);
// A resolution as stored for a page: 0 or less becomes 400 dpi.
int32_t PageResolution(int32_t dpi);
// The low 32 bits of a pointer, as the "%x" of the argument lines prints it.
unsigned LowBits(const void* pointer);

// Ends the page (as ZOKSetOriginalImage(NULL, 0, 0)) and releases the
// resize object: 0. Used by the terminate exports.
int EndPage();
