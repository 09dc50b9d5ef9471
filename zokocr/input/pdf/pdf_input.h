// PDF pages as page images, read by the program's PDF input module
// (libzokpdfin.so, built on libqpdf, Poppler and jbig2dec), which the
// program loads only when an IMAGE is a PDF: a page that is one scanned
// image is taken from that image at its own resolution (CCITT, JBIG2, JPEG
// and Flate images); any other page is rendered by Poppler, grey, at the
// resolution asked for.
#pragma once
#include <string>

#include "pagehub/include/zokocr/pagehub.h"

// One page of a PDF as the module hands it over.
struct PdfPageImage {
    BITMAPINFOHEADER* dib = nullptr;  // from ZOKMemAlloc, freed with ZOKMemFree; 8-bit grey or 24-bit
    int pageCount = 0;                // pages in the document (also filled when the page fails)
    int xdpi = 0;                     // the image's own resolution, or the rendering's
    int ydpi = 0;
    bool rendered = false;            // rendered by Poppler, not taken from an image
    std::string how;                  // "a CCITT image", "rendered at 300 dpi" (for messages and benches)
    // Where the image's dots lie on the page: dot (x, y) of the image as
    // handed over (from its top left, y down) is the point (a x + c y + e,
    // b x + d y + f) of the page's default user space, [a b c d e f]; the
    // searchable PDF lays its text with it.
    double dotToUser[6] = {0, 0, 0, 0, 0, 0};
    bool hasText = false;             // the page's content shows text
};

// The calls of the module.
struct PdfInputCalls {
    // Page `page` (from 1) of the PDF at `path`; pages that are not one
    // image are rendered at `renderDpi`. False with the reason (encrypted,
    // damaged, no such page, nothing on the page).
    bool (*readPage)(const std::string& path, int page, int renderDpi, PdfPageImage* out, std::string* error);
    // The document's pages; 0 with the reason when it cannot be opened.
    int (*countPages)(const std::string& path, std::string* error);
};

inline constexpr const char* kPdfInputModuleFile = "libzokpdfin.so";
inline constexpr const char* kPdfInputModuleEntry = "ZokpdfinCalls";
extern "C" const PdfInputCalls* ZokpdfinCalls();
using PdfInputEntry = decltype(&ZokpdfinCalls);

// True when the first bytes of a file hold the PDF header "%PDF-".
bool HasPdfHeader(const unsigned char* bytes, size_t count);

// Reads a page through the module, loaded on the first call; a module that
// cannot be loaded is a reason.
bool ReadPdfPage(const std::string& path, int page, int renderDpi, PdfPageImage* out, std::string* error);
// The document's pages through the module; 0 with the reason.
int CountPdfPages(const std::string& path, std::string* error);
