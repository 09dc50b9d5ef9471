// Along and across accessors of line boxes for the two reading directions,
// so that one template body serves a horizontal twin (along x) and its
// vertical twin (along y). Lengths are along the line, thicknesses across;
// corners are inclusive.
#pragma once
#include "kanji/common/records/box_geometry.h"

struct CsAlongX {
    static int Length(const _BSBOX* b) { return b->x2 - b->x1 + 1; }
    static int Thickness(const _BSBOX* b) { return b->y2 - b->y1 + 1; }
    static int AlongStart(const _BSBOX* b) { return b->x1; }
    static int AlongEnd(const _BSBOX* b) { return b->x2; }
    static int AcrossStart(const _BSBOX* b) { return b->y1; }
    static int AcrossEnd(const _BSBOX* b) { return b->y2; }
    static int Gap(const _BSBOX* a, const _BSBOX* b) { return GetGapH(a, b); }
    static int Span(const _BSBOX* a, const _BSBOX* b) { return GetSpanWidth(a, b); }
    static int Extent(csLine* line, int origin, int slope) { return CalcLineExtentH(line, origin, slope); }
    // The piece's character length along the line.
    static int16_t& CharLength(csLine* line) { return line->charWidth; }
};

struct CsAlongY {
    static int Length(const _BSBOX* b) { return b->y2 - b->y1 + 1; }
    static int Thickness(const _BSBOX* b) { return b->x2 - b->x1 + 1; }
    static int AlongStart(const _BSBOX* b) { return b->y1; }
    static int AlongEnd(const _BSBOX* b) { return b->y2; }
    static int AcrossStart(const _BSBOX* b) { return b->x1; }
    static int AcrossEnd(const _BSBOX* b) { return b->x2; }
    static int Gap(const _BSBOX* a, const _BSBOX* b) { return GetGapV(a, b); }
    static int Span(const _BSBOX* a, const _BSBOX* b) { return GetSpanHeight(a, b); }
    static int Extent(csLine* line, int origin, int slope) { return CalcLineExtentV(line, origin, slope); }
    static int16_t& CharLength(csLine* line) { return line->charHeight; }
};
