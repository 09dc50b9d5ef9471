// The area record and its guard under nesting.
#include "kanji/charseg/driver/area_state.h"

#include "kanji/common/recovery/fatal_error.h"

ZOK_RECT csAreaRect = {};
int csAreaDir = 0;
const ZOK_IMAGE* csAreaImage = nullptr;
int csLastCursor = 0;
int csEmittedCursor = -1;
int csCellCursor = 0;
int csCellBoxCount = 0;

// The rectangle is copied, but the image is held by pointer only and must outlive its use.
void CsRememberArea(const ZOK_RECT& rect, int direction, const ZOK_IMAGE* image) {
    csAreaRect = rect;
    csAreaDir = direction;
    csAreaImage = image;
}

void CsForgetArea() {
    csAreaRect = ZOK_RECT{};
    csAreaImage = nullptr;
    csAreaDir = 0;
}

// Nesting is sampled once, here, so the guard must be built before the call arms its own frame, or
// an outermost call would count as nested.
CsAreaRecordGuard::CsAreaRecordGuard()
    : nested_(CsRecoveryFrameArmed()), rect_(csAreaRect), dir_(csAreaDir), image_(csAreaImage) {}

// Puts back rectangle, direction and image only; the cursors keep the inner call's values.
CsAreaRecordGuard::~CsAreaRecordGuard() {
    if (nested_) CsRememberArea(rect_, dir_, image_);
}
