// g_pConst and its stack of saved snapshots.
#include "platform/basis/process/engine_const.h"

namespace {
ZOKConst g_constInstance;
}

ZOK_VISIBLE ZOKConst* g_pConst = &g_constInstance;

void ZOKConst::Save() {
    // Saves nested deeper than the stack are counted but not kept; their
    // restores then do nothing, so the outer pairs still match.
    if (savedCount_ < kMaxSnapshots) {
        saved_[savedCount_++] = static_cast<const ZOKConstFields&>(*this);
    } else {
        ++overflowCount_;
    }
}

void ZOKConst::Restore() {
    if (overflowCount_ > 0) {
        --overflowCount_;
        return;
    }
    if (savedCount_ == 0) return;
    static_cast<ZOKConstFields&>(*this) = saved_[--savedCount_];
}

void ZOKConst::RestoreTo(int count) {
    if (count < 0) count = 0;
    while (SavedCount() > count) Restore();
}

void ZOKConst::Reset() {
    static_cast<ZOKConstFields&>(*this) = ZOKConstFields{};
    savedCount_ = 0;
    overflowCount_ = 0;
}
