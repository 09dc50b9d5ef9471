// The tilt of a page's text lines, measured line by line on the binary
// page, so that a page is turned only when its lines agree about how it is
// tilted. Components of character size are chained to their nearest
// neighbour of like size along the line (horizontal lines and vertical
// columns both); each chain long enough gives its slope by a least-squares
// fit of the components' centres. Pictures, rules and specks form no
// chains of like characters, so only the text lines are measured.
#pragma once
#include <vector>

#include "pagehub/include/zokocr/pagehub.h"

struct LineSlopes {
    bool vertical = false;      // the chains run down the page (columns)
    std::vector<double> tilts;  // degrees each line is turned clockwise, one per chain
    double median = 0.0;        // their median
    int agreeing = 0;           // lines tilted the way the median is (none when it is 0)
    // Enough lines, nearly all of them tilted the same way: the median is
    // the page's tilt. One line's tilt is rough (a few tenths of a degree
    // over an inch or two of characters), so what must agree is the
    // direction, and the median of them all is the measure.
    bool Confident() const;
};

constexpr int kSlopeLeastLines = 3;           // lines a confident measurement needs
constexpr double kSlopeAgreeingShare = 2.0 / 3;  // share of the lines that must be tilted the same way

// Measures the lines of the image (rows top-down, black set) at `dpi`.
// Throws std::bad_alloc when its memory fails.
LineSlopes MeasureLineSlopes(const ZOK_IMAGE& image, int dpi);
