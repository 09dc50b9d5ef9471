// TIFF pages that the engine's own reader does not take (grey, colour,
// palette, 16-bit samples, LZW, PackBits, Deflate, JPEG, tiles, BigTIFF,
// several samples a pixel, 1-bit pages wider or taller than 7,136 dots),
// read through libtiff into a DIB for the front end. libtiff also tells,
// before any page is read, which reader a page goes to.
#pragma once
#include <cstdint>
#include <string>

#include "pagehub/include/zokocr/pagehub.h"

// What libtiff tells of one page (directory) of a TIFF file.
struct TiffPageFacts {
    int pageCount = 0;         // directories in the file
    bool engineReads = false;  // a 1-bit strip page the engine's reader takes whole
    std::string layout;        // "compression LZW, 3 samples of 8 bits, RGB, tiles of 256 x 256"
    uint64_t missingBytes = 0; // the page's data runs this far past the end of the file (a cut file)
};

// The widest and tallest 1-bit page the engine's own reader takes, in dots.
inline constexpr int kEngineTiffSideDots = 7136;

// Opens `path` with libtiff and looks at page `page` (from 1). False with
// the reason when libtiff cannot open the file or the page is not in it
// (pageCount is still filled when the file opened).
bool ProbeTiffPage(const std::string& path, int page, TiffPageFacts* out, std::string* reason);

// Reads page `page` (from 1) through libtiff into a new DIB from
// ZOKMemAlloc (freed with ZOKMemFree): 8-bit grey with a grey colour table
// for grey and 1-bit pages, else 24-bit; alpha composed over white, rows
// bottom-up, the resolution in pixels per metre (0 when the file gives none
// or gives no unit). A fax page whose vertical resolution is half its
// horizontal one gets every row twice, as the engine's reader does.
// Null with a reason naming the page's compression and layout when it
// cannot. *damaged is set when libtiff read the page only in part (a cut or
// broken strip): the DIB then holds what was read.
BITMAPINFOHEADER* ReadTiffPageWithLibtiff(const std::string& path, int page, bool* damaged, std::string* reason);
