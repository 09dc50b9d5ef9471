// The colour of one dot of a packed DIB, for the page work that copies
// colour (background recovery): 24-bit pixels as they stand, 1-, 4- and
// 8-bit pixels through the colour table.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"
#include "platform/export.h"

namespace basis {
struct Bgr {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
};
// The dot at column x, row y counted from the top. An index beyond the
// colour table reads as white. False for a null header, a dot off the page,
// a bit count other than 1, 4, 8 and 24 or a colour-table count past the
// limit (DIBPaletteCountFits).
ZOK_VISIBLE bool GetDIBColour(const BITMAPINFOHEADER* header, int32_t x, int32_t y, Bgr* out);
}  // namespace basis
