// The auto-rotation state (see rotate_state.h) and its pointer export.
#include "pagehub/src/rotate_state.h"

#include "pagehub/include/pagehub.h"

RotateState g_rotate;

ZOK_IMAGE** ZOKGetRotateImagePtr(ZOK_IMAGE** out) {
    if (out == nullptr) return nullptr;
    *out = &g_rotate.rotatedImage;
    return out;
}
