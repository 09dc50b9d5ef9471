// The engine's automatic-rotation mode: the state that area recognition
// reads while orientation is being probed, and the two exports that switch
// the mode on and off.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

extern int autoRotateProbe;      // the argument of ZOK2InitRotateAuto; 0 when off
extern int autoRotateCharCount;  // characters with a real code counted since ZOK2InitRotateAuto
extern ZOK_RECT autoRotateRect;  // union of the line boxes recognised since; -1 each when unset
extern bool autoRotateMode;      // automatic rotation is on
extern int suppressFontCallback;    // while non-zero the host's font-size callback is skipped
extern int suppressColourCallback;  // while non-zero the host's colour callback is skipped

// Switches the mode on: probe mode of the parameter object 1, the rectangle
// unset, both callback counters 1, the probe argument stored, the count 0.
ZOK_API void ZOK2InitRotateAuto(int probe);
// Switches the mode off; the count and the rectangle keep their values.
ZOK_API void ZOK2TermRotateAuto();
