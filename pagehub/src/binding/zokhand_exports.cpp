// The exports of the hand-writing recognizer: its start and end, the
// character classes and user-defined characters it reads, and the
// recognition of a rectangle, whose chain gets its font sizes here.
//
// This is the one outside library that pagehub frees itself: the end
// frees the module and empties the record, so every export answers 17
// until the next start. A start that finds a name missing empties the
// record as well, so the next start tries the library again instead of
// reporting a recognizer ready whose recognition entries are empty.
#include "kanji/common/candidates/cand_inf.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/outside_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "pagehub/zokhand";
constexpr int kModePart = 0;

int InitHandCharRecog() {
    ZOK_LOG(kSource, "ZOKInitHandCharRecog()\n");
    if (g_zokhand.module == nullptr) {
        if (const int bound = BindZokhand(); bound != kStatusOk) return bound;
    }
    if (g_zokhand.initRecog != nullptr) {
        if (const int r = g_zokhand.initRecog(); r != kStatusOk) return r;
    }
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}

void TerminateHandCharRecog() {
    ZOK_LOG(kSource, "ZOKTerminateHandCharRecog()\n");
    ClearZokhand(true);
}

int SetCharClass(int classes) {
    if (g_zokhand.setCharClass == nullptr) return kStatusNotBound;
    ZOK_LOG(kSource, "ZOKHANDSetCharClass(%d)\n", classes);
    g_zokhand.setCharClass(static_cast<short>(classes));
    return kStatusOk;
}

int SetUserDefineChar(const unsigned short* codes, int count) {
    if (g_zokhand.setUserDefineChar == nullptr) return kStatusNotBound;
    ZOK_LOG(kSource, "ZOKHANDSetUserDefineChar(%x, %d)\n", LowBits(codes), count);
    return g_zokhand.setUserDefineChar(codes, count);
}

int ResetUserDefineChar() {
    if (g_zokhand.resetUserDefineChar == nullptr) return kStatusNotBound;
    ZOK_LOG(kSource, "ZOKHANDResetUserDefineChar()\n");
    return g_zokhand.resetUserDefineChar();
}

int PartCharRecogHand(ZOK_RECT* rect, _ZOK_CandInf** out) {
    ZOK_LOG(kSource, "ZOKColorPartCharRecogHand(%x, %x)\n", LowBits(rect), LowBits(out));
    if (out == nullptr) return kStatusBadArgument;
    *out = nullptr;
    if (g_zokhand.partCharRecog == nullptr) return kStatusNotBound;
    const int prepared = SetCurrentImage(kModePart, rect, &g_page.copyImage);
    if (prepared != kStatusOk) return prepared;
    const int r = g_zokhand.partCharRecog(out, &g_page.copyImage, rect, true);
    FreeImage(&g_page.copyImage);
    if (r != kStatusOk) return r;
    ZOKCalcFontSize(out, rect, 0);
    return kStatusOk;
}
}  // namespace

ZOK_API int ZOKInitHandCharRecog() {
    return RunGuarded("ZOKInitHandCharRecog", kStatusCrash, [&] { return InitHandCharRecog(); });
}

ZOK_API void ZOKTerminateHandCharRecog() {
    RunGuardedVoid("ZOKTerminateHandCharRecog", [&] { TerminateHandCharRecog(); });
}

ZOK_API int ZOKHANDSetCharClass(int classes) {
    return RunGuarded("ZOKHANDSetCharClass", kStatusCrash, [&] { return SetCharClass(classes); });
}

ZOK_API int ZOKHANDSetUserDefineChar(const unsigned short* codes, int count) {
    return RunGuarded("ZOKHANDSetUserDefineChar", kStatusCrash, [&] { return SetUserDefineChar(codes, count); });
}

ZOK_API int ZOKHANDResetUserDefineChar() {
    return RunGuarded("ZOKHANDResetUserDefineChar", kStatusCrash, [&] { return ResetUserDefineChar(); });
}

ZOK_API int ZOKColorPartCharRecogHand(ZOK_RECT* rect, _ZOK_CandInf** out, int ignored) {
    (void)ignored;  // kept for the host's call shape; nothing reads it
    return RunGuarded("ZOKColorPartCharRecogHand", kStatusCrash, [&] { return PartCharRecogHand(rect, out); });
}
