// The recognizer's current-box state: the box that the recognition entry is
// working on, as the classifier, the feature code and the shape rules read
// it. Rewritten at every accepted recognition call.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"

// A character box: inclusive corners in the image.
struct _OTBOX {
    int16_t x1;
    int16_t y1;
    int16_t x2;
    int16_t y2;
};

struct RecogBoxState {
    const ZOK_IMAGE* image = nullptr;
    int16_t left = 0, top = 0, right = 0, bottom = 0;  // the box corners
    uint16_t width = 0, height = 0;                    // right - left + 1, bottom - top + 1
    int16_t paddedWidth = 0, paddedHeight = 0;         // width + 2, height + 2
    int16_t lineSize = 0;                              // line height (horizontal) or width (vertical)
    int16_t centreOffset = 0;                          // leading edge to the line's far edge, plus 1
    int16_t recordWidth = 0, recordHeight = 0;         // size of the record's rect
    int16_t shiftX = 0, shiftY = 0;                    // origin of the box frame
};

extern RecogBoxState RecogBox;
