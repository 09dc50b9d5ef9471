// Keeping the binary page and the box list in files of their own. The
// binary page goes to a TIFF file holding it as one MMR-coded page at
// 400 dpi; a load must match the page's size (up to the row padding the
// engine's writer records as width), and the loaded page replaces
// the binary page and the call's copy image, so the next engine call sees
// it. The box list goes to 32-byte little-endian records (corners, the two
// values, the reversed flag, a link word written as 0); a load applies the
// rule of a host's box to every record and stops at the first that fails.
// Both files are replaced crash-safely; an empty list leaves no file.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/imagefiles/file_saving.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_check.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/page/box_list.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "pagehub/pagefiles";
constexpr int kOneBitPage = 1;
constexpr int16_t kBinaryFileDpi = 400;
constexpr int16_t kMmrCoded = 1;
constexpr size_t kRecordBytes = 32;
constexpr int kRecordFields = 8;

void PutLittle32(uint8_t* p, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8), p[2] = static_cast<uint8_t>(v >> 16),
    p[3] = static_cast<uint8_t>(v >> 24);
}

int32_t GetLittle32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// The engine's TIFF writer records the padded width (bytes per row x 8), so
// a saved binary page comes back that wide: a page fits when it has the
// page's height and the binary page's row size, and a width from the
// page's up to that padded width.
bool FitsPage(const ZOK_IMAGE& image) {
    const int32_t width = g_page.colourPage->biWidth;
    const int32_t rowBytes = (width + 15) / 16 * 2;
    return image.data != nullptr && image.height == g_page.colourPage->biHeight && image.bytesPerRow == rowBytes &&
           image.width >= width && image.width <= rowBytes * 8;
}

int SaveBinImageFile(const char* path) {
    if (g_page.bitCount == kOneBitPage) return kStatusOk;
    if (path == nullptr) return kStatusBadArgument;
    ZOK_LOG(kSource, "\n");
    if (g_page.binaryPageStale != 0 || g_page.binaryPage.data == nullptr) {
        unlink(path);
        return kStatusOk;
    }
    if (g_kanji.ZOK2SaveTiff == nullptr) return kStatusNotBound;
    return SaveThroughTemporaryFile(path, [](const char* fresh) {
        return g_kanji.ZOK2SaveTiff(&g_page.binaryPage, fresh, kMmrCoded, kBinaryFileDpi, kBinaryFileDpi);
    });
}

int LoadBinImageFile(const char* path) {
    if (g_page.bitCount == kOneBitPage) return kStatusOk;
    if (g_kanji.ZOK2LoadTiff == nullptr) return kStatusNotBound;
    ZOK_LOG(kSource, "\n");
    if (path == nullptr) return kStatusBadArgument;
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    ZOK_IMAGE loaded{};
    int16_t xdpi = 0, ydpi = 0;
    const int status = g_kanji.ZOK2LoadTiff(&loaded, path, &xdpi, &ydpi);
    if (status != kStatusOk) {
        FreeImage(&loaded);
        return status;
    }
    if (!FitsPage(loaded)) {
        FreeImage(&loaded);
        return kStatusBadArgument;
    }
    loaded.width = static_cast<int16_t>(g_page.colourPage->biWidth);
    FreeImage(&g_page.binaryPage);
    g_page.binaryPage = loaded;
    g_page.binaryPageStale = 0;
    g_page.enlargedPageStale = 1;
    FreeImage(&g_page.copyImage);
    return kStatusOk;
}

int SaveBlkFile(const char* path) {
    if (g_page.bitCount == kOneBitPage) return kStatusOk;
    ZOK_LOG(kSource, "\n");
    if (path == nullptr) return kStatusBadArgument;
    std::vector<uint8_t> bytes;
    for (const ReserveBox* box = BASIS_GetReserveBox(); box != nullptr; box = box->next) {
        const int32_t fields[kRecordFields] = {box->left,   box->top,    box->right,    box->bottom,
                                               box->value1, box->value2, box->reversed, 0};
        const size_t at = bytes.size();
        bytes.resize(at + kRecordBytes);
        for (int i = 0; i < kRecordFields; ++i) PutLittle32(bytes.data() + at + 4 * i, fields[i]);
    }
    if (bytes.empty()) {
        unlink(path);
        return kStatusOk;
    }
    return SaveBytes(path, bytes.data(), bytes.size());
}

int LoadBlkFile(const char* path) {
    if (g_page.bitCount == kOneBitPage) return kStatusOk;
    ZOK_LOG(kSource, "\n");
    if (path == nullptr) return kStatusBadArgument;
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    FILE* file = std::fopen(path, "rb");
    if (file != nullptr) {
        uint8_t record[kRecordBytes];
        while (std::fread(record, 1, kRecordBytes, file) == kRecordBytes) {
            const int32_t left = GetLittle32(record), top = GetLittle32(record + 4);
            const int32_t right = GetLittle32(record + 8), bottom = GetLittle32(record + 12);
            if (!BoxOnPage(left, top, int64_t{right} - left + 1, int64_t{bottom} - top + 1)) break;
            if (BASIS_AddToTail(left, top, right, bottom, GetLittle32(record + 16), GetLittle32(record + 20)) != 0)
                break;
        }
        std::fclose(file);
    }
    // The box list changed: the next engine call prepares a fresh copy.
    FreeImage(&g_page.copyImage);
    return BASIS_SetReserveBox();
}
}  // namespace

int ZOKSaveBinImageFile(const char* path) {
    return RunGuarded("ZOKSaveBinImageFile", kStatusCrash, [&] { return SaveBinImageFile(path); });
}
int ZOKLoadBinImageFile(const char* path) {
    return RunGuarded("ZOKLoadBinImageFile", kStatusCrash, [&] { return LoadBinImageFile(path); });
}
int ZOKSaveBlkFile(const char* path) {
    return RunGuarded("ZOKSaveBlkFile", kStatusCrash, [&] { return SaveBlkFile(path); });
}
int ZOKLoadBlkFile(const char* path) {
    return RunGuarded("ZOKLoadBlkFile", kStatusCrash, [&] { return LoadBlkFile(path); });
}
