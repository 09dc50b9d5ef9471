// The bits of a crossing matrix: one byte per crossing of a vertical and a
// horizontal line table, telling which of the two lines' segments start,
// end or pass there. The cell pass and the segment-end joining build one
// matrix each from the same bits.
#pragma once

#include <cstdint>

enum CrossBits : uint8_t {
    kVEnds = 1,
    kHStarts = 2,
    kVStarts = 4,
    kHEnds = 8,
    kHPasses = 16,
    kVPasses = 32,
};
