// The auto-rotation state of the front end: the mode switch and the rotated
// page image. Auto-rotation itself is not built yet, so the mode stays off
// and the rotated image stays an empty record; the pointer export works.
#pragma once
#include "platform/basis/zok_records.h"

struct RotateState {
    int mode = 0;             // 1 while auto-rotation is on
    ZOK_IMAGE rotatedImage{};  // the page turned to its reading angle
    int currentAngle = 0;     // degrees
    int fixedAngle = 0;       // the angle is settled for the page
};

extern RotateState g_rotate;
