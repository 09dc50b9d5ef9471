// Plain exported wrappers of skew estimation and straightening: each
// forwards to the engine's own export. The exported names carry the byte
// size of the arguments ('@' spelt '$'); _ZOKAdjustSkew is the automatic
// call with angle 0.
#include "kanji/skew/straighten.h"

namespace skew_wrappers {

ZOK_VISIBLE int TurnImageAutoManual(ZOK_IMAGE* image, double angle, int automatic)
    ZOK_DECORATED("_ZOK_TurnImageAutoManual$16");
int TurnImageAutoManual(ZOK_IMAGE* image, double angle, int automatic) {
    return ZOK2TurnImageAutoManual(image, angle, automatic);
}

ZOK_VISIBLE int AdjustSkew(ZOK_IMAGE* image) ZOK_DECORATED("_ZOKAdjustSkew$4");
int AdjustSkew(ZOK_IMAGE* image) { return ZOK2TurnImageAutoManual(image, 0.0, 1); }

ZOK_VISIBLE double GetLastAngle() ZOK_DECORATED("_ZOK_GetLastAngle$0");
double GetLastAngle() { return ZOK2GetLastAngle(); }

}  // namespace skew_wrappers
