// Repair of a copy whose strokes the copier broke: a light copy of a
// thin-stroked typeface (a mincho's hairlines) keeps only the darkest part
// of each stroke, and its characters fall apart into pieces that layout
// and segmentation cut and read as marks of their own. A page is taken for
// such a copy when a large share of its components are fragments (under a
// thirtieth of an inch a side, three dots or more) lying beside other
// ink; its binary page is then closed by one dot (grown and shrunk back
// through a 3 x 3 square), which joins pieces a dot or two apart and leaves
// the shapes of whole strokes as they were, and the page is started again
// on the closed page.
#pragma once
#include <string>

#include "pagehub/include/zokocr/pagehub.h"

// What the census of fragments finds.
struct StrokeCensus {
    long components = 0;  // of three dots a side or more
    long fragments = 0;   // of them, under a thirtieth of an inch, beside other ink
    long inkDots = 0;     // black dots of the page
    long pageDots = 0;
    // Many fragments on a page of black print on white (on a white-on-black
    // page the fragments are the black holes of white letters).
    bool Broken() const;
};

constexpr double kBrokenFragmentShare = 0.28;  // fragments of all components on a broken copy
constexpr long kBrokenLeastComponents = 200;   // a page needs this many components to be judged

// Counts the fragments of a binary image at `dpi`. Throws std::bad_alloc.
StrokeCensus CountFragments(const ZOK_IMAGE& image, int dpi);

// Closes the image by one dot in place. Throws std::bad_alloc.
void CloseByOneDot(ZOK_IMAGE* image);

// When the binary page the front end holds is a broken copy, starts the
// page again on its closed copy, a 1-bit DIB from ZOKMemAlloc that the
// caller frees with ZOKMemFree after the page has ended; null otherwise
// (and on any failure, said once, the page read as it is).
BITMAPINFOHEADER* RepairBrokenStrokes(const std::string& where, int dpi, int xdpi, int ydpi, bool quiet);
