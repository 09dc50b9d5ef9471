// The centre offset that goes with a box to the recognition entry: the
// distance in dots from the box's leading edge (its top in horizontal
// writing, its left side in vertical writing) to the line's far edge, plus
// 1. The far edge is the line's last row (horizontal) or last column
// (vertical), inclusive, so a box whose top is the line's first row has
// the line size as its offset. A box beyond the far edge has 0.
#pragma once

constexpr int CentreOffset(int lineEnd, int leadingEdge) {
    const int distance = lineEnd - leadingEdge + 1;
    return distance > 0 ? distance : 0;
}

// A line whose band is the em square of a glyph of `emSize` dots (rows or
// columns 0 .. emSize - 1), with the box's leading edge at `leadingEdge`.
constexpr int CentreOffsetInEm(int emSize, int leadingEdge) { return CentreOffset(emSize - 1, leadingEdge); }

static_assert(CentreOffsetInEm(40, 0) == 40);
static_assert(CentreOffset(39, 40) == 0);
