// Saving the page: the current 1-bit image as BMP or TIFF (ZOKBinaryImage),
// the colour page as BMP or JPEG (ZOKSaveImage), and the engine's 1-bit BMP
// writer for a host's image (ZOKSaveBmp). The colour page is written with
// its pixels per metre set from the page's resolution for the write only:
// the host's fields get their values back on every path, a caught crash
// included. BMP and JPEG files replace an earlier file crash-safely; TIFF
// pages are appended to an existing file.
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/imagefiles/file_saving.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/imagefiles/image_files.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "pagehub/save";
constexpr int kSaved = 1;
constexpr int kNotSaved = 0;
constexpr int kTypeTiffMmr = 1;
constexpr int kTypeBmp = 2;
constexpr int kTypeJpeg = 5;
constexpr int kTypeTiffUncoded = 6;
constexpr int kKindBmp = 0;
constexpr int kKindTiffUncoded = 1;
constexpr int kKindTiffMmr = 2;
constexpr int kJpegQuality = 70;
constexpr int kModeWholePage = 0;

int BinaryImage(int kind, const char* path) {
    if (path == nullptr) return kStatusOk;
    ZOK_LOG(kSource, "\n");
    if (SetCurrentImage(kModeWholePage, nullptr, &g_page.copyImage) != kStatusOk) return kStatusFailure;
    const ZOK_IMAGE* copy = &g_page.copyImage;
    int status = kStatusOk;
    if (kind == kKindBmp) {
        if (ZOKSaveBmp(copy, path, static_cast<unsigned>(g_page.xDpi), static_cast<unsigned>(g_page.yDpi)) != 0)
            status = kStatusFileWrite;
    } else if (kind == kKindTiffUncoded || kind == kKindTiffMmr) {
        if (g_kanji.ZOK2SaveTiff == nullptr) return kStatusNotBound;
        if (g_kanji.ZOK2SaveTiff(copy, path, static_cast<int16_t>(kind - 1), static_cast<int16_t>(g_page.xDpi),
                                 static_cast<int16_t>(g_page.yDpi)) != 0)
            status = kStatusFileWrite;
    } else {
        status = kStatusBadArgument;
    }
    ZOK_LOG(kSource, "\n");
    return status;
}

// Writes the colour page with pixels per metre from the page's resolution.
bool WriteColourPage(const char* path, int type) {
    BITMAPINFOHEADER* page = g_page.colourPage;
    const int32_t keptX = page->biXPelsPerMeter, keptY = page->biYPelsPerMeter;
    PutBackOnCrash(&page->biXPelsPerMeter, keptX);
    PutBackOnCrash(&page->biYPelsPerMeter, keptY);
    page->biXPelsPerMeter = DpiToPelsPerMeter(g_page.xDpi);
    page->biYPelsPerMeter = DpiToPelsPerMeter(g_page.yDpi);
    const bool saved = SaveThroughStream(path, [&](FILE* file) {
        if (type == kTypeBmp) return WriteBmpFile(file, page) == kStatusOk;
        return WriteJpegFile(file, kJpegQuality, 0, page);
    });
    page->biXPelsPerMeter = keptX;
    page->biYPelsPerMeter = keptY;
    return saved;
}

int SaveImageByType(const char* path, int type) {
    ZOK_LOG(kSource, "\n");
    ZOK_LOG(kSource, "ZOKSaveImage(%x, %d)実行中…\n", LowBits(path), type);
    if (path == nullptr) return kNotSaved;
    switch (type) {
        case kTypeTiffMmr:
            return BinaryImage(kKindTiffMmr, path) == kStatusOk ? kSaved : kNotSaved;
        case kTypeTiffUncoded:
            return BinaryImage(kKindTiffUncoded, path) == kStatusOk ? kSaved : kNotSaved;
        case kTypeBmp:
        case kTypeJpeg:
            if (g_page.colourPage == nullptr) return kNotSaved;
            return WriteColourPage(path, type) ? kSaved : kNotSaved;
        default:
            return kNotSaved;
    }
}
}  // namespace

int WriteBmpFile(FILE* file, const BITMAPINFOHEADER* dib) {
    if (g_kanji.ZOK2WriteBMP == nullptr) return kStatusNotBound;
    return g_kanji.ZOK2WriteBMP(file, dib);
}

int ZOKSaveImage(const char* path, int type) {
    return RunGuarded("ZOKSaveImage", kNotSaved, [&] { return SaveImageByType(path, type); });
}

int ZOKBinaryImage(int kind, const char* path) {
    return RunGuarded("ZOKBinaryImage", kStatusCrash, [&] { return BinaryImage(kind, path); });
}

int ZOKSaveBmp(const ZOK_IMAGE* image, const char* path, unsigned xdpi, unsigned ydpi) {
    const ExportLock lock;
    if (g_kanji.ZOK2SaveBmp == nullptr) return kStatusNotBound;
    return g_kanji.ZOK2SaveBmp(image, path, xdpi, ydpi);
}
