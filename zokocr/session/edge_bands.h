// Dark bands along a page's edges: a copier's lid or a book's gutter, left
// out of what layout reads, unless the band holds text (a title set white
// on a black band that runs off the page), which is read as white on black.
#pragma once
#include <string>
#include <vector>

#include "pagehub/include/zokocr/pagehub.h"

enum class PageEdge { kLeft, kRight, kTop, kBottom };

struct EdgeBand {
    PageEdge edge;
    int depth;       // dots from the edge: the band, its fringe and a margin
    bool holdsText;  // white shapes of text size in a line: kept and read
};

struct DarkBands {
    ZOK_RECT readable{};  // the page without the bands left out
    std::vector<EdgeBand> bands;
};

// The dark bands of the image (rows top-down, black set) at the given
// resolution. Each edge's band is the run of rows or columns from that
// edge that are mostly black; a band wider than a third of the page is not
// a band (the page is dark). Throws std::bad_alloc when its memory fails.
DarkBands FindDarkBands(const ZOK_IMAGE& image, int dpi);

// The rectangle of the image inside the bands that hold no text.
ZOK_RECT InsideDarkBands(const ZOK_IMAGE& image, int dpi);

// One line per band: where it lies, and whether it is left out or read as
// text (the page is width x height dots).
std::vector<std::string> BandNotes(const std::string& where, const DarkBands& bands, int width, int height);
