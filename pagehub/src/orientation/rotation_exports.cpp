// The exports that turn the page into a new DIB for the host (by a quarter
// turn or by any angle), find and straighten its skew through the engine,
// and measure the skew of a host bitmap. The turning is done by the DIB
// work object (rotate_dib.h); the skew by the engine's
// ZOK2TurnImageAutoManual, which keeps the angle it found for
// ZOK2GetLastAngle. Every export runs under the crash guard.
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/orientation/rotate_dib.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "pagehub/rotation";
constexpr int kImageModePart = 0;
constexpr double kCrashAngle = 0.0;

int RotateManual(int index, BITMAPINFOHEADER** out) {
    if (out == nullptr) return kStatusBadArgument;
    *out = nullptr;
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    ZOK_LOG(kSource, "\n");
    ZOK_LOG(kSource, "ZOKColor_RotateImageManual%d, %x)実行中…\n", index, LowBits(out));
    *out = RotateDIB(g_page.colourPage, g_page.xDpi, g_page.yDpi, index);
    if (*out == nullptr) return kStatusFailure;
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}

int SlopeManual(double angle, BITMAPINFOHEADER** out) {
    if (out == nullptr) return kStatusBadArgument;
    *out = nullptr;
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    ZOK_LOG(kSource, "\n");
    *out = SlopeDIB(g_page.colourPage, g_page.xDpi, g_page.yDpi, angle);
    return *out == nullptr ? kStatusFailure : kStatusOk;
}

// Deskews (auto) or turns the copy image that the next engine call sees.
int TurnCopyImage(double angle, int automatic) {
    ZOK_LOG(kSource, "\n");
    const int prepared = SetCurrentImage(kImageModePart, nullptr, &g_page.copyImage);
    if (prepared != kStatusOk) return prepared;
    if (g_kanji.ZOK2TurnImageAutoManual == nullptr) return kStatusNotBound;
    return g_kanji.ZOK2TurnImageAutoManual(&g_page.copyImage, angle, automatic);
}

int SlopeAuto(double* angle, int correct, BITMAPINFOHEADER** out) {
    if (angle == nullptr || out == nullptr) return kStatusBadArgument;
    *angle = 0.0;
    *out = nullptr;
    ZOK_LOG(kSource, "\n");
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    const int turned = TurnCopyImage(0.0, 1);
    if (turned != kStatusOk) return turned;
    *angle = static_cast<double>(static_cast<float>(g_kanji.ZOK2GetLastAngle()));
    if (correct != 0) {
        *out = SlopeDIB(g_page.colourPage, g_page.xDpi, g_page.yDpi, *angle);
        if (*out == nullptr) return kStatusFailure;
    }
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}

// The host's bitmap is binarised into the context's local image (the page
// check comes first), so that a crash in the engine does not lose its rows:
// the next such call or the page's end frees them.
int TurnLocal(double angle, int automatic, const BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return kStatusBadArgument;
    if (g_kanji.ZOK2TurnImageAutoManual == nullptr) return kStatusNotBound;
    ZOK_LOG(kSource, "\n");
    ZOK_IMAGE& local = g_page.localImage;
    FreeImage(&local);
    const int prepared = BinarizeLocalImage(dib, &local);
    if (prepared != kStatusOk) return prepared;
    PassPageToRecognizers();
    const int r = g_kanji.ZOK2TurnImageAutoManual(&local, angle, automatic);
    FreeImage(&local);
    return r;
}
}  // namespace

int ZOKColor_RotateImageManual(int index, BITMAPINFOHEADER** out) {
    return RunGuarded("ZOKColor_RotateImageManual", kStatusCrash, [&] { return RotateManual(index, out); });
}

int ZOK2Color_SlopeImageManual(double angle, BITMAPINFOHEADER** out) {
    return RunGuarded("ZOK2Color_SlopeImageManual", kStatusCrash, [&] { return SlopeManual(angle, out); });
}

int ZOKColor_SlopeImageManual(float angle, BITMAPINFOHEADER** out) {
    return RunGuarded("ZOKColor_SlopeImageManual", kStatusCrash, [&] {
        ZOK_LOG(kSource, "ZOKColor_SlopeImageManual(%f, %x)実行中…\n", static_cast<double>(angle), LowBits(out));
        return SlopeManual(static_cast<double>(angle), out);
    });
}

int ZOK2Color_SlopeImageAuto(double* angle, int correct, BITMAPINFOHEADER** out) {
    return RunGuarded("ZOK2Color_SlopeImageAuto", kStatusCrash, [&] { return SlopeAuto(angle, correct, out); });
}

int ZOKColor_SlopeImageAuto(float* angle, int correct, BITMAPINFOHEADER** out) {
    return RunGuarded("ZOKColor_SlopeImageAuto", kStatusCrash, [&] {
        ZOK_LOG(kSource, "ZOKColor_SlopeImageAuto(%x, %d, %x)実行中…\n", LowBits(angle), correct, LowBits(out));
        if (angle == nullptr) return kStatusBadArgument;
        double wide = static_cast<double>(*angle);
        const int r = SlopeAuto(&wide, correct, out);
        *angle = static_cast<float>(wide);
        return r;
    });
}

int ZOKColor_TurnImageAutoManual(double angle, int automatic) {
    return RunGuarded("ZOKColor_TurnImageAutoManual", kStatusCrash, [&] { return TurnCopyImage(angle, automatic); });
}

int ZOKColor_TurnLocalImageAutoManual(double angle, int automatic, const BITMAPINFOHEADER* dib) {
    return RunGuarded("ZOKColor_TurnLocalImageAutoManual", kStatusCrash,
                      [&] { return TurnLocal(angle, automatic, dib); });
}

double ZOK_GetLastAngle() {
    return RunGuarded("ZOK_GetLastAngle", kCrashAngle, [&] {
        ZOK_LOG(kSource, "\n");
        if (g_kanji.ZOK2GetLastAngle == nullptr) return 0.0;
        return g_kanji.ZOK2GetLastAngle();
    });
}
