// The exports of the Latin-script recognizer: its start and end, box
// recognition and cell recognition, and the page, reverse-rectangle and
// auto-rotation hand-overs that other parts of the front end make to it.
//
// The start loads and binds the library on the first call, gives it the
// font-size and character-colour callbacks, starts the recognizer and then
// hands its module to the engine, which binds some of its functions itself
// and from then on owns the freeing of the module. Until the engine owns
// it, an emptied record frees the module: nothing else holds its entries,
// and the next start loads it again.
//
// Box recognition takes one of three roads: on the rotated image in
// auto-rotation mode (the result's score settles the angle), on the
// enlarged copy with the box scaled up and the chain scaled back down, or
// on the copy image of the page.
#include "kanji/common/candidates/cand_inf.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/char_colours.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/binding/outside_binding.h"
#include "pagehub/src/binding/outside_handover.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "pagehub/src/page/scaling.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/page/page_state.h"

namespace {
constexpr const char* kSource = "pagehub/westrec";
constexpr int kModePart = 0;
constexpr int kModeCell = 2;
constexpr int kRecognizerFlag = 1;  // the fifth argument of box recognition from the front end

// True once ZOK2InitENGProc took the module: pagehub then never frees it.
bool engineOwnsModule = false;

int InitECharRecog(int arg) {
    ZOK_LOG(kSource, "ZOKInitECharRecog(%d)\n", arg);
    if (g_westrec.module == nullptr) {
        if (const int bound = BindWestrec(); bound != kStatusOk) return bound;
        engineOwnsModule = false;
    }
    g_westrec.setFuncPtr(&CalcLineFontSize, &SetCharColors);
    if (const int status = BASIS_Initiate(); status != kStatusOk) return status;
    if (const int r = g_westrec.init(arg); r != kStatusOk) {
        ClearWestrec(!engineOwnsModule);
        return r;
    }
    if (g_kanji.ZOK2InitENGProc != nullptr && !engineOwnsModule) {
        g_kanji.ZOK2InitENGProc(g_westrec.module);
        engineOwnsModule = true;
    }
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}

int TerminateECharRecog() {
    if (g_westrec.terminate == nullptr) return kStatusNotBound;
    ZOK_LOG(kSource, "ZOKTerminateECharRecog()\n");
    const int r = g_westrec.terminate();
    const bool owned = engineOwnsModule;
    if (owned && g_kanji.ZOK2TerminateENGProc != nullptr) g_kanji.ZOK2TerminateENGProc();
    ClearWestrec(!owned);
    engineOwnsModule = false;
    return r;
}

// Sets a per-call switch and registers its old value with the guard.
void SetForCall(int* where, int value) {
    PutBackOnCrash(where, *where);
    *where = value;
}

int CharRecogRotated(int a, ZOK_RECT* box, _ZOK_CandInf** out) {
    PassPageToRecognizers();
    if (g_westrec.charRecog == nullptr) return kStatusNotBound;
    const int r = g_westrec.charRecog(&g_rotate.rotatedImage, a, box, out, kRecognizerFlag);
    if (r != kStatusOk) return r;
    RecordAreaScore(out != nullptr ? *out : nullptr);
    return kStatusOk;
}

int ColorCharRecogENG(int a, ZOK_RECT* box, _ZOK_CandInf** out) {
    ZOK_LOG(kSource, "ZOKColorCharRecogENG(%d, %x, %x)\n", a, LowBits(box), LowBits(out));
    if (g_rotate.mode != 0) return CharRecogRotated(a, box, out);
    int r = kStatusOk;
    if (g_page.enlargementOn != 0) {
        ZOK_RECT box2{};
        EnlargeRect(&box2, box, g_page.enlargementFactor);
        const int prepared = SetCurrentEnlargedImage(&g_page.enlargedCopyImage);
        if (prepared != kStatusOk) return prepared;
        if (g_westrec.charRecog == nullptr) {
            FreeImage(&g_page.enlargedCopyImage);
            return kStatusNotBound;
        }
        SetForCall(&g_page.scaleCallbacks, 1);
        r = g_westrec.charRecog(&g_page.enlargedCopyImage, a, box != nullptr ? &box2 : nullptr, out,
                                kRecognizerFlag);
        g_page.scaleCallbacks = 0;
        if (r == kStatusOk && out != nullptr) ShrinkCandidates(*out, g_page.enlargementFactor);
        FreeImage(&g_page.enlargedCopyImage);
    } else {
        const int prepared = SetCurrentImage(kModePart, box, &g_page.copyImage);
        if (prepared != kStatusOk) return prepared;
        if (g_westrec.charRecog == nullptr) {
            FreeImage(&g_page.copyImage);
            return kStatusNotBound;
        }
        r = g_westrec.charRecog(&g_page.copyImage, a, box, out, kRecognizerFlag);
        FreeImage(&g_page.copyImage);
    }
    ZOK_LOG(kSource, "%d\n", r);
    return r;
}

int ColorCellCharRecogENG(int a, int b) {
    ZOK_LOG(kSource, "ZOKColorCellCharRecogENG(%d, %d)\n", a, b);
    const int prepared = SetCurrentImage(kModeCell, nullptr, &g_page.copyImage);
    if (prepared != kStatusOk) return prepared;
    if (g_westrec.cellCharRecog == nullptr) {
        FreeImage(&g_page.copyImage);
        return kStatusNotBound;
    }
    const int r = g_westrec.cellCharRecog(&g_page.copyImage, a, b);
    FreeImage(&g_page.copyImage);
    return r;
}
}  // namespace

void PassPageToLatinRecognizer(BITMAPINFOHEADER* page, int xdpi, int ydpi) {
    if (g_westrec.setOriginalImage != nullptr) g_westrec.setOriginalImage(page, xdpi, ydpi);
}

void PassReverseRectsToLatinRecognizer(ZOK_BOX_LIST* list) {
    if (g_westrec.setReverseRect != nullptr) g_westrec.setReverseRect(list);
}

void StartLatinRotateAuto() {
    if (g_westrec.initRotateAuto != nullptr) g_westrec.initRotateAuto();
}

void EndLatinRotateAuto() {
    if (g_westrec.termRotateAuto != nullptr) g_westrec.termRotateAuto();
}

ZOK_API int ZOKInitECharRecog(int arg) {
    return RunGuarded("ZOKInitECharRecog", kStatusCrash, [&] { return InitECharRecog(arg); });
}

ZOK_API int ZOKTerminateECharRecog() {
    return RunGuarded("ZOKTerminateECharRecog", kStatusCrash, [&] { return TerminateECharRecog(); });
}

ZOK_API int ZOKColorCharRecogENG(int a, ZOK_RECT* box, _ZOK_CandInf** out) {
    return RunGuarded("ZOKColorCharRecogENG", kStatusCrash, [&] { return ColorCharRecogENG(a, box, out); });
}

ZOK_API int ZOKColorCellCharRecogENG(int a, int b) {
    return RunGuarded("ZOKColorCellCharRecogENG", kStatusCrash, [&] { return ColorCellCharRecogENG(a, b); });
}
