// Recovery frames: the fatal exit returns to the innermost armed frame,
// guards restore kind and depth on every way out, and the unarmed cases
// return to the caller.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_const_object.h"
#include "kanji/common/recovery/export_guard.h"
#include "kanji/common/objects/zok_exception.h"
#include "platform/win/message_box.h"

namespace {

// Checks where a fatal exit ends up: in a CsFatalException when a frame of the current kind is
// armed, and in an ordinary return value when none is. RunArea arms an area frame, can call itself
// once to nest a second one, and returns the code it caught. The tests share ZOKCs_kind and the
// jump depth, so every guard must be gone before the next test starts. The export tests cover the
// outermost boundary, where an exception becomes the failure result chosen by the caller.
int RunArea(int code, int nestedCode) {
    CsRecoveryGuard guard(kRecoveryArea);
    try {
        // A nested code of 0 means no nesting, which also ends the recursion after one level.
        if (nestedCode) {
            // A nested entry returns its own code; the outer frame stays armed.
            EXPECT_EQ(RunArea(nestedCode, 0), static_cast<int16_t>(nestedCode));
            EXPECT_EQ(ZOKCs_kind, kRecoveryArea);
            EXPECT_EQ(GetEngineConst().jumpDepth, guard.Depth());
        }
        CsFatalError(code);
        ADD_FAILURE() << "the fatal exit returned";
        return 0;
    } catch (const CsFatalException& e) {
        return e.code;
    }
}

TEST(RecoveryFrames, FatalErrorReturnsToArmedFrame) {
    ASSERT_EQ(GetEngineConst().jumpDepth, -1);
    ZOKCs_kind = 0;
    EXPECT_EQ(RunArea(518, 0), 518);
    // Only the low 16 bits, 0x8000, survive, and as a signed value they are -32768.
    EXPECT_EQ(RunArea(0x18000, 0), static_cast<int16_t>(0x8000));  // taken as signed 16 bits
    EXPECT_EQ(ZOKCs_kind, 0);
    EXPECT_EQ(GetEngineConst().jumpDepth, -1);
}

TEST(RecoveryFrames, NestedFramesRestoreKindAndDepth) {
    ZOKCs_kind = 7;
    // The inner frame catches 516 and is gone before the outer one raises 1, so only 1 comes back.
    EXPECT_EQ(RunArea(1, 516), 1);
    EXPECT_EQ(ZOKCs_kind, 7);
    EXPECT_EQ(GetEngineConst().jumpDepth, -1);
    {
        CsRecoveryGuard cell(kRecoveryCell);
        EXPECT_EQ(ZOKCs_kind, kRecoveryCell);
        try {
            CsFatalJump(3);
            ADD_FAILURE();
        } catch (const CsFatalException& e) {
            EXPECT_EQ(e.code, 3);
        }
        {
            CsRecoveryGuard area(kRecoveryArea);
            // The cell frame takes no place in the area depth: the first area frame inside it is
            // at 0, not 1.
            EXPECT_EQ(GetEngineConst().jumpDepth, 0);
        }
        EXPECT_EQ(ZOKCs_kind, kRecoveryCell);
    }
    EXPECT_EQ(ZOKCs_kind, 7);
    ZOKCs_kind = 0;
}

TEST(RecoveryFrames, DepthIsBoundedAt512) {
    // Guards restore the state they found, so they must go newest first. Holding them by pointer
    // lets the loop below pop them in that order.
    std::vector<std::unique_ptr<CsRecoveryGuard>> frames;
    for (int i = 0; i < kMaxAreaFrames; ++i) {
        frames.push_back(std::make_unique<CsRecoveryGuard>(kRecoveryArea));
        ASSERT_TRUE(frames.back()->Armed());
    }
    // The depth is the index of the innermost frame, so 512 frames reach 511.
    EXPECT_EQ(GetEngineConst().jumpDepth, 511);
    {
        // A refused guard must not lower the depth when it is destroyed. If it did, the 512 pops
        // below would end at -2.
        CsRecoveryGuard overflow(kRecoveryArea);
        EXPECT_FALSE(overflow.Armed());
        EXPECT_EQ(GetEngineConst().jumpDepth, 511);
    }
    while (!frames.empty()) frames.pop_back();
    EXPECT_EQ(GetEngineConst().jumpDepth, -1);
}

TEST(RecoveryFrames, UnarmedKindsReturnToCaller) {
    ZOKCs_kind = kRecoveryAll;
    EXPECT_EQ(CsFatalError(1), 1);
    ZOKCs_kind = kRecoveryArea;  // depth -1: no frame
    EXPECT_EQ(CsFatalError(1), 1);
    ZOKCs_kind = kRecoveryCell;  // no cell frame armed
    testing::internal::CaptureStdout();
    EXPECT_EQ(CsFatalError(2), 2);
    EXPECT_EQ(CsFatalJump(2), 2);
    ZOKCs_kind = 5;
    EXPECT_EQ(CsFatalError(9), 9);
    // Three calls run under this capture but two notices are expected, so one of them returns
    // without writing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n!! CsFatalError !!\n\n!! CsFatalError !!\n");
    ZOKCs_kind = 0;
}

}  // namespace

namespace {

// Global because the hook is a plain function pointer and cannot capture a local.
std::string g_shownMessage;
void CaptureMessage(const char* text, const char*) { g_shownMessage = text; }

TEST(ExportGuard, EngineErrorsBecomeTheFailureResult) {
    const ZokMessageBoxHook previous = ZokSetMessageBoxHook(&CaptureMessage);
    EXPECT_EQ(GuardedExport(-1, []() -> int { throw ZOKException(3, u"Count must be greater than 0."); }), -1);
    EXPECT_EQ(g_shownMessage, "Count must be greater than 0.");
    EXPECT_EQ(GuardedExport<void*>(nullptr, []() -> void* { throw ZOKMemoryError{}; }), nullptr);
    EXPECT_EQ(GuardedExport(7, [] { return 7; }), 7);
    ZokSetMessageBoxHook(previous);
}

TEST(ExportGuard, FatalExitWithoutFrameInsideAnExportReturnsNormally) {
    CsRecoveryGuard area(kRecoveryArea);
    // Raised inside an export body that arms nothing of its own: it leaves as
    // the export's failure result, never as an exception.
    EXPECT_EQ(GuardedExport(1, []() -> int {
                  CsFatalError(518);
                  return 0;
              }),
              1);
}

}  // namespace
