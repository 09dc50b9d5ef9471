// Paper size, parameter word, locale, dictionary path, post-processing mode,
// log object and host callbacks. Each export runs under a catch-all.
#include <cstring>

#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/engine_const.h"

// Takes settings through exported functions and stores them in globals, behind g_pConst and
// g_pDebug, or in a private path buffer. The calls may come in any order, but g_pConst must point
// to an object before the post-processing mode is set. A refused locale or path, or a null
// parameter word, leaves the old value in place.
HostCallbacks hostCallbacks = {};
bool italicRunGuard = false;

namespace {
constexpr const char* kSource = "common/zoksetch";
constexpr int kPostProcOn = 2;
constexpr unsigned kAcceptedLocales[] = {1031, 1033, 1034, 1036, 1040, 1041, 1046};

char g_dictPathCopy[kDictPathCapacity] = {};

struct PaperKind {
    int kind;
    int sideDots;
};
constexpr PaperKind kPaperKinds[] = {{1, 4752}, {2, 4752}, {3, 7136}, {4, 7136},
                                     {5, 5824}, {6, 5824}, {7, 9504}, {8, 9504}};
}  // namespace

ZOK_API void ZOK2SetPaperSize(int kind) {
    // These values stand when no table entry matches: kind 9 is stored as kind 1 with 4752 dots,
    // while kind 5 gives 5824 for both sides.
    int stored = 1, side = 4752;
    for (const auto& p : kPaperKinds) {
        if (p.kind == kind) {
            stored = p.kind;
            side = p.sideDots;
        }
    }
    ZOKKindOfPaper = stored;
    ZOKPaperTateSideDot = side;
    ZOKPaperYokoSideDot = side;
}

ZOK_API void ZOKSetParameters(void* word) {
    if (!word) return;
    int value;
    // Copying the bytes lets the caller's word sit at any alignment; a direct int read would need
    // an aligned pointer.
    std::memcpy(&value, word, sizeof value);
    recogParameters = static_cast<uint32_t>(value);
}

ZOK_API int ZOK2CheckLocale(unsigned lcid) {
    for (unsigned l : kAcceptedLocales)
        if (l == lcid) return 1;
    return 0;
}

ZOK_API int ZOK2SetLocale(unsigned* lcid) {
    if (!lcid || !ZOK2CheckLocale(*lcid)) return 2;
    ZOKLocale = *lcid;
    return 0;
}

ZOK_API int ZOK2SetDictPath(const char* path) {
    if (!path || !*path) return 2;
    // The copy holds 511 characters and the terminator; a longer path is
    // refused whole rather than cut or overrun.
    const size_t length = strnlen(path, kDictPathCapacity);
    if (length >= kDictPathCapacity) return 2;
    // The length is at most 511 here, so length + 1 takes the terminator along and still fits the
    // 512 bytes.
    std::memcpy(g_dictPathCopy, path, length + 1);
    return 0;
}

const char* DictPathCopy() { return g_dictPathCopy; }

ZOK_API int ZOK2SetPostProcMode0(int on) {
    ZOK_LOG(kSource, "%d\n", on);
    g_pConst->postProcMode = on ? kPostProcOn : 0;
    ZOK_LOG(kSource, "\n");
    return 0;
}

ZOK_API void SetDebugger(void* log) { g_pDebug = static_cast<ZOKDebug*>(log); }

ZOK_API void ZOK2JSetFuncPtr(CalcLineFontSizeFn slot1, ResetFontSizeFn slot2, SetCharColorsFn slot3,
                             GetRectColorFn slot4, SetCharColorFn slot5, SetLineColorsFn slot6,
                             SetLineColorsFn slot7, SetTableColorsFn slot8, SetCellColorsFn slot9) {
    // All nine slots are replaced together, so a null argument clears the callback that its slot
    // held before.
    hostCallbacks = HostCallbacks{slot1, slot2, slot3, slot4, slot5, slot6, slot7, slot8, slot9};
}

void ResetItalicGuard() { italicRunGuard = false; }
