// The loop guard of the decision step. A call that finds every box sent and
// no result waiting does nothing; when the same such call (same piece base,
// box count, region, direction code and area) repeats, something upstream
// will never decide the last group, and after a thousand repeats the piece
// is forced finished. Any other idle call starts the count again.
#include "kanji/charseg/decision/char_decide.h"

namespace {
constexpr int kEmptyBase = -99;        // marks the guard empty
constexpr int kForcingRepeat = 999;    // repeats counted before the forcing call

struct LoopGuard {
    int base = kEmptyBase;
    int count = 0;
    int regionIndex = 0;
    int code = 0;
    ZOK_RECT rect{};
    int repeats = 0;
};
LoopGuard guard;

bool SameRect(const ZOK_RECT& a, const ZOK_RECT& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void CsResetLoopGuard() { guard = LoopGuard{}; }

bool CsLoopGuardIdle(int base, int count, int regionIndex, int code, const ZOK_RECT* rect) {
    const ZOK_RECT r = rect ? *rect : ZOK_RECT{};
    if (guard.base == kEmptyBase) {
        guard = LoopGuard{base, count, regionIndex, code, r, 0};
        return false;
    }
    if (guard.base == base && guard.count == count && guard.regionIndex == regionIndex && guard.code == code &&
        SameRect(guard.rect, r)) {
        if (guard.repeats == kForcingRepeat) {
            CsResetLoopGuard();
            return true;
        }
        ++guard.repeats;
        return false;
    }
    CsResetLoopGuard();
    return false;
}
