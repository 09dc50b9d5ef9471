// Loading one page of an image file for the front end: PNG and JPEG
// through the program's own readers (png_page.h, jpeg_page.h), TIFF through
// the engine's reader or libtiff (tiff_page.h), every other file through
// ZOKLoadImageEx (BMP), with the resolution in dots per inch and the file's
// page count.
#pragma once
#include <string>

#include "pagehub/include/zokocr/pagehub.h"
#include "zokocr/reading/page_result.h"

struct LoadedPage {
    BITMAPINFOHEADER* dib = nullptr;
    bool ownBlock = false;  // read by the program (PNG, JPEG, libtiff): freed with ZOKMemFree, else ZOKFreeImage
    int pageCount = 1;
    int xdpi = 0;      // the resolution the page is read at
    int ydpi = 0;
    int fileXdpi = 0;  // what the file says (0: nothing)
    int fileYdpi = 0;
    std::string how;     // a PDF page: "a CCITT image", "rendered at 300 dpi"
    std::string damage;  // not empty: the file is damaged and the page holds only what could be read
    PdfPlacement pdf;    // a PDF page: where its dots lie on the page
    std::string source;  // the path it was loaded from
};

// Dots per inch of a pixels-per-metre value: (ppm x 254 + 5000) / 10000,
// or `fallback` when it gives 0.
int DpiOfPixelsPerMetre(int32_t ppm, int fallback);

// Loads page `page` (from 1) of `path`; false with the reason (no file name)
// when the file cannot be read.
bool LoadPage(const std::string& path, int page, int defaultDpi, LoadedPage* out, std::string* reason);
// The pages of the file at `path` without decoding any (TIFF: libtiff's
// directories; PDF: the PDF input module; any other file 1); 0 when the
// file cannot be read (LoadPage then gives the reason).
int CountPages(const std::string& path);
// Frees the page's DIB through the call that matches its allocator.
void FreePage(LoadedPage* page);
