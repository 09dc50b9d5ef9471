// The probes' area reads. The loop trusts the area driver to move the
// cursor on at every step that returns 0 and to end the area itself when a
// step fails.
#include "kanji/probes/area_read.h"

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/westrec_binding.h"

namespace {
constexpr int kVertical = 1;
constexpr int kLatinFlag = 0;  // last argument of the Latin recognizer's area call
}  // namespace

int ReadAreaToEnd(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction, _ZOK_CandInf** out) {
    if (out == nullptr) return 2;
    *out = nullptr;
    int cursor = 0;
    for (;;) {
        _ZOK_CandInf* part = nullptr;
        const int status = ZOK2PartCharRecog(image, kProbeAreaKind, rect, direction, &cursor, &part);
        if (status != 0) {
            ZOK2FreeCandInf(part);
            return status;
        }
        if (cursor == kCursorDone) {
            *out = part;
            return 0;
        }
    }
}

int ReadFilteredArea(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction, int latin, _ZOK_CandInf** out) {
    if (out == nullptr) return 2;
    *out = nullptr;
    if (direction != kVertical && latin != 0 && g_westrecReady && g_westrec.charRecog != nullptr) {
        const int status = g_westrec.charRecog(image, kProbeAreaKind, rect, out, kLatinFlag);
        if (status != 0) {
            ZOK2FreeCandInf(*out);
            *out = nullptr;
        }
        return status;
    }
    return ReadAreaToEnd(image, rect, direction, out);
}

ColourStepSkip::ColourStepSkip(bool on) : on_(on) {
    if (on_) ++suppressColourCallback;
}
ColourStepSkip::~ColourStepSkip() {
    if (on_) --suppressColourCallback;
}
