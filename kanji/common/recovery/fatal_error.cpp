// Fatal-error exits: a throw of CsFatalException when the current kind has an
// armed frame, else the unarmed fall-backs (a log line, or the fatal banner
// on standard output) and the code handed back to the caller.
#include "kanji/common/recovery/fatal_error.h"

#include <cstdio>

#include "kanji/common/setup/engine_const_object.h"
#include "platform/basis/process/debug_log.h"

ZOK_VISIBLE int16_t ZOKCs_kind = kRecoveryAll;
ZOK_VISIBLE CsJumpBuffer ZOKCs_jump_part[kMaxAreaFrames];
ZOK_VISIBLE CsJumpBuffer ZOKCs_jump_inCell;
ZOK_VISIBLE CsJumpBuffer ZOKCs_jump_all;

namespace {
constexpr const char* kSource = "charseg/zokpartr";
bool g_cellFrameArmed = false;

bool CurrentFrameArmed() {
    switch (ZOKCs_kind) {
        case kRecoveryArea: return GetEngineConst().jumpDepth >= 0;
        case kRecoveryCell: return g_cellFrameArmed;
        default: return false;  // kind 0 is never armed
    }
}

int LeaveWith(int code, bool announceUnknownKind) {
    const int signedCode = static_cast<int16_t>(code);
    if (CurrentFrameArmed()) throw CsFatalException{signedCode};
    if (ZOKCs_kind == kRecoveryAll || ZOKCs_kind == kRecoveryArea) {
        // No frame to return to: report and let the caller go on.
        ZOK_LOG(kSource, "fatal error %d without a recovery frame (kind %d)\n", signedCode, ZOKCs_kind);
        return signedCode;
    }
    if (announceUnknownKind) {
        std::fputs("\n!! CsFatalError !!\n", stdout);
        std::fflush(stdout);
    }
    return signedCode;
}
}  // namespace

bool CsRecoveryFrameArmed() { return GetEngineConst().jumpDepth >= 0 || g_cellFrameArmed; }

int CsFatalError(int code) { return LeaveWith(code, true); }

int CsFatalJump(int code) { return LeaveWith(code, false); }

CsRecoveryGuard::CsRecoveryGuard(int kind)
    : previousKind_(ZOKCs_kind),
      previousDepth_(GetEngineConst().jumpDepth),
      previousCellArmed_(g_cellFrameArmed),
      depth_(-1),
      armed_(true) {
    if (kind == kRecoveryArea) {
        if (previousDepth_ + 1 >= kMaxAreaFrames) {
            armed_ = false;
            return;
        }
        depth_ = ++GetEngineConst().jumpDepth;
    } else if (kind == kRecoveryCell) {
        g_cellFrameArmed = true;
    }
    ZOKCs_kind = static_cast<int16_t>(kind);
}

CsRecoveryGuard::~CsRecoveryGuard() {
    ZOKCs_kind = previousKind_;
    GetEngineConst().jumpDepth = previousDepth_;
    g_cellFrameArmed = previousCellArmed_;
}
