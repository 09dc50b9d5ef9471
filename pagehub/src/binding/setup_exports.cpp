// The settings that take effect when the engine starts, and the exports
// that start it. The path, locale and mode exports are not guarded (a null
// mode pointer does nothing); the initialisation exports are.
//
// Paper kind: the default mode's paper kind is 0 ("not chosen"). While the
// processing-mode copy's kind is 0, ZOKInitKanjiRecog copies the default
// mode in again and applies its argument when it is 1, 3 or 5; a kind set by
// an earlier call or by ZOKSetProcMode is kept.
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/binding/setup_exports.h"

#include <cstring>

#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/mode_object.h"

namespace {

constexpr const char* kSource = "pagehub/kanjiinit";
constexpr unsigned kLocales[] = {1031, 1033, 1034, 1036, 1040, 1041, 1046};
constexpr int kPaperKindIndex = 1;
constexpr int kPaperKinds[] = {1, 3, 5};
constexpr int kEnlargementIndex = 6;  // the int of the mode that allows enlargement

bool IsPaperKind(int kind) {
    for (int known : kPaperKinds)
        if (kind == known) return true;
    return false;
}

}  // namespace

ZOK_API int ZOKSetOCRPath(const char* dir) {
    const ExportLock lock;
    if (!dir || !*dir) return kStatusBadArgument;
    const size_t length = std::strlen(dir);
    if (length >= size_t(kOcrPathCapacity)) return kStatusBadArgument;
    std::memcpy(g_ocrPath, dir, length + 1);
    return kStatusOk;
}

ZOK_API int ZOKCheckLocale(unsigned lcid) {
    const ExportLock lock;
    for (unsigned known : kLocales)
        if (lcid == known) return 1;
    return 0;
}

ZOK_API int ZOKSetLocale(unsigned lcid) {
    const ExportLock lock;
    if (!ZOKCheckLocale(lcid)) return kStatusBadArgument;
    g_locale = lcid;
    return kStatusOk;
}

ZOK_API void ZOKGetDefaultMode(_ZOK_MODE* out) {
    const ExportLock lock;
    if (out) IZOKConst::GetInstance()->GetDefaultMode(out);
}

ZOK_API void ZOKGetProcMode(_ZOK_MODE* out) {
    const ExportLock lock;
    if (out) IZOKConst::GetInstance()->GetMode(IZOKConst::kCurrentMode, out);
}

ZOK_API void ZOKSetProcMode(const _ZOK_MODE* mode) {
    const ExportLock lock;
    if (!mode) return;
    g_procMode = *mode;
    g_page.enlargementAllowed = mode->value[kEnlargementIndex];
    IZOKConst::GetInstance()->SetMode(mode);
}

ZOK_API int ZOKInitKanji(const _ZOK_MODE* mode) {
    return RunGuarded("ZOKInitKanji", kStatusCrash, [&]() -> int {
        ZOK_LOG(kSource, "\n");
        if (const int status = InitKanjiOnce(); status != kStatusOk) return status;
        if (g_locale == 0) g_locale = kJapaneseLocale;
        if (const int status = g_kanji.ZOK2SetLocale(&g_locale); status != kStatusOk) return status;
        return g_kanji.ZOK2InitKanjiRecog(mode);
    });
}

ZOK_API int ZOKInitKanjiRecog(int paperKind) {
    return RunGuarded("ZOKInitKanjiRecog", kStatusCrash, [&]() -> int {
        ZOK_LOG(kSource, "\n");
        if (g_procMode.value[kPaperKindIndex] == 0) {
            IZOKConst::GetInstance()->GetDefaultMode(&g_procMode);
            if (IsPaperKind(paperKind)) g_procMode.value[kPaperKindIndex] = paperKind;
        }
        ZOK_LOG(kSource, "ZOKInitKanjiRecog(%d)実行中…\n", paperKind);
        return ZOKInitKanji(&g_procMode);
    });
}

ZOK_API int ZOKInitJPostProc() {
    return RunGuarded("ZOKInitJPostProc", kStatusCrash, [&]() -> int {
        ZOK_LOG(kSource, "\n");
        ZOK_LOG(kSource, "ZOKInitJPostProc()実行中…\n");
        if (const int status = InitKanjiOnce(); status != kStatusOk) return status;
        return g_kanji.ZOK2InitJPostProc();
    });
}

ZOK_API int ZOKTerminateJPostProc() {
    return RunGuarded("ZOKTerminateJPostProc", kStatusCrash, [&]() -> int {
        if (!g_kanji.ZOK2TerminateJPostProc) return kStatusNotBound;
        ZOK_LOG(kSource, "\n");
        ZOK_LOG(kSource, "ZOKTerminateJPostProc()実行中…\n");
        EndPage();
        return g_kanji.ZOK2TerminateJPostProc();
    });
}

ZOK_API int ZOKTerminateKanjiRecog() {
    return RunGuarded("ZOKTerminateKanjiRecog", kStatusCrash, [&]() -> int {
        if (!g_kanji.ZOK2TerminateKanjiRecog) return kStatusNotBound;
        ZOK_LOG(kSource, "\n");
        ZOK_LOG(kSource, "ZOKTerminateKanjiRecog()実行中…\n");
        EndPage();
        return g_kanji.ZOK2TerminateKanjiRecog();
    });
}
