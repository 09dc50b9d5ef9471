// Automatic-rotation switches: set and clear the mode state that area
// recognition and the host callbacks consult while orientation is probed.
#include "kanji/char/rotate/rotate_auto.h"

#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/engine_const.h"

namespace {
constexpr const char* kSource = "char/rotate";
// Zero is a valid coordinate, so -1 marks a rectangle that no line box has entered yet.
constexpr int16_t kUnset = -1;
}  // namespace

int autoRotateProbe = 0;
int autoRotateCharCount = 0;
ZOK_RECT autoRotateRect{kUnset, kUnset, kUnset, kUnset};
bool autoRotateMode = false;
int suppressFontCallback = 0;
int suppressColourCallback = 0;

ZOK_API void ZOK2InitRotateAuto(int probe) {
    ZOK_LOG(kSource, "\n");
    // Without a parameter object only the probe mode is skipped; the rest of the state is still
    // switched on.
    if (g_pConst) g_pConst->probeMode = 1;
    autoRotateRect = ZOK_RECT{kUnset, kUnset, kUnset, kUnset};
    // Both switches are set to 1, not incremented, so a repeated call needs just one
    // ZOK2TermRotateAuto to undo it.
    suppressFontCallback = 1;
    suppressColourCallback = 1;
    autoRotateMode = true;
    autoRotateProbe = probe;
    autoRotateCharCount = 0;
    ZOK_LOG(kSource, "\n");
}

ZOK_API void ZOK2TermRotateAuto() {
    ZOK_LOG(kSource, "\n");
    if (g_pConst) g_pConst->probeMode = 0;
    suppressFontCallback = 0;
    suppressColourCallback = 0;
    autoRotateMode = false;
    autoRotateProbe = 0;
    ZOK_LOG(kSource, "\n");
}
