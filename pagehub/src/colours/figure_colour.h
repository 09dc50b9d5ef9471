// The mean page colour under the set pixels of a 1-bit mask laid on the
// page: the figure recognizer's second colour callback, and the measure of
// ruled lines that run at a slope.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"

// The mask's pixel (i, r) covers page pixel (x + i, y + r). The mask is
// clipped to the page's right and bottom edges and the clipped size written
// back into it. 0 and the mean colour (0x00BBGGRR) in `colour`, or -1 when
// there is no page, no mask row lies on the page, no set pixel is on the
// page, or the bit count is not read.
int ExtractFigureColor(int x, int y, ZOK_IMAGE* mask, int32_t* colour);
