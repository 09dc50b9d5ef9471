// One step of the orientation search: a sample region read on a work image
// turned to one of the four quarter-turn angles.
#pragma once
#include "platform/basis/records/zok_records.h"

struct _ZOK_REGN;

// Turns `work` from `fromAngle` to `angle` (degrees, multiples of 90) in
// place, maps the region's first rectangle into it and reads that area
// (the direction exchanged at 90 and 270); *score and *count are those of
// CalcLineRecogScore, 10000 and 0 when nothing was scored. At angle 0 the
// engine's probe mode is on, and a rectangle the probe changed becomes the
// region's first rectangle. Outside the Japanese locale a vertical area is
// read at angle 0 only and never scored. 0, or the turn's failure status.
int RecogRotatedSample(ZOK_IMAGE* work, _ZOK_REGN* region, int angle, int fromAngle, int direction, int* score,
                       int* count);

// 1 while ZOKColor_RotateImageAuto runs its search: the engine's rotation
// mode is then the search's, and the search ends it on every way out (a
// caught crash included, see crash_aftermath.h).
extern int g_orientationSearching;
