// The exports that run the engine's 1-bit operations on the page as the
// next engine calls see it: expansion, contraction and white-on-black
// cleaning work on the copy image, which stays in place for the next call;
// noise removal cleans the binary page itself and drops the copy image, so
// that every later call copies the cleaned page. ZOKSetBinaryImage builds
// a fresh binary image of the page into a host record.
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "pagehub/imageops";
constexpr int kImageModePart = 0;

// Prepares the copy image for `rect` and runs `operation` on it.
template <class Operation>
int OnCopyImage(ZOK_RECT* rect, bool bound, Operation operation) {
    ZOK_LOG(kSource, "\n");
    if (rect == nullptr) return kStatusBadArgument;
    const int prepared = SetCurrentImage(kImageModePart, rect, &g_page.copyImage);
    if (prepared != kStatusOk) return prepared;
    if (!bound) return kStatusNotBound;
    return operation(&g_page.copyImage);
}

int ClearNoise(ZOK_RECT* rect, int size) {
    ZOK_LOG(kSource, "\n");
    ZOK_LOG(kSource, "ZOKClearNoiseImage(%x, %d)実行中…\n", LowBits(rect), size);
    if (rect == nullptr) return kStatusBadArgument;
    const int prepared = PrepareBinaryPage(&g_page.binaryPage);
    if (prepared != kStatusOk) return prepared;
    PassPageToRecognizers();
    if (g_kanji.ZOK2ClearNoise == nullptr) return kStatusNotBound;
    const int r = g_kanji.ZOK2ClearNoise(&g_page.binaryPage, rect, static_cast<int16_t>(size));
    FreeImage(&g_page.copyImage);
    ZOK_LOG(kSource, "\n");
    return r;
}
}  // namespace

int ZOKColorImageExpansion(ZOK_RECT* rect, int n) {
    return RunGuarded("ZOKColorImageExpansion", kStatusCrash, [&] {
        return OnCopyImage(rect, g_kanji.ZOK2ImageExpansion != nullptr,
                           [&](ZOK_IMAGE* image) { return g_kanji.ZOK2ImageExpansion(image, rect, n); });
    });
}

int ZOKColorImageContraction(ZOK_RECT* rect, int n) {
    return RunGuarded("ZOKColorImageContraction", kStatusCrash, [&] {
        return OnCopyImage(rect, g_kanji.ZOK2ImageContraction != nullptr,
                           [&](ZOK_IMAGE* image) { return g_kanji.ZOK2ImageContraction(image, rect, n); });
    });
}

int ZOKColorImageReverseForTopic(ZOK_RECT* rect) {
    return RunGuarded("ZOKColorImageReverseForTopic", kStatusCrash, [&] {
        return OnCopyImage(rect, g_kanji.ZOK2ImageReverseForTopic != nullptr,
                           [&](ZOK_IMAGE* image) { return g_kanji.ZOK2ImageReverseForTopic(image, rect); });
    });
}

int ZOKClearNoiseImage(ZOK_RECT* rect, int size) {
    return RunGuarded("ZOKClearNoiseImage", kStatusCrash, [&] { return ClearNoise(rect, size); });
}

// Not guarded: it reads nothing of the host but its record, checked first.
// The page is built afresh whatever the cached page's state, and that
// state's stale flag is put back as it was.
int ZOKSetBinaryImage(ZOK_IMAGE* out) {
    const ExportLock lock;
    if (out == nullptr) return kStatusBadArgument;
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    ZOK_LOG(kSource, "\n");
    const int32_t stale = g_page.binaryPageStale;
    g_page.binaryPageStale = 1;
    const int r = PrepareBinaryPage(out);
    g_page.binaryPageStale = stale;
    if (r == kStatusOk || r == kStatusNoPage) return r;
    return kStatusFailure;
}
