// Projection profiles of a box of a 1-bit page image (most significant bit
// leftmost, rows bytesPerRow apart): black dots per column or per row of
// the box, added into a profile the caller has cleared (entry 0 is the
// box's first column or row). Dots outside the image count as white.
#pragma once
#include <cstdint>

#include "kanji/common/records/line_box.h"
#include "platform/basis/records/zok_records.h"

void CsColumnProfile(const _BSBOX* box, const ZOK_IMAGE* image, int16_t* profile);
void CsRowProfile(const _BSBOX* box, const ZOK_IMAGE* image, int16_t* profile);
