// The page exports of the managed-host family: starting and stopping the
// engine, the family's own copy of the page (set from a host DIB, loaded
// from a file, replaced by its sloped or turned image), its size and its
// saving.
//
// The family page is always a block of its own: the host's DIB is checked
// with the page check (a 32-bit or bit-field DIB only for what its
// conversion to 24 bits reads, then whole after the conversion) before
// anything is copied, so that a bitmap the page start would refuse is never
// read past its header. A new page is started before the old one is freed.
// A DIB refused leaves no page at all (the previous family page is freed),
// as a refused page of ZOKSetOriginalImage does; a file that does not load
// leaves the page as it was.
#include <cstdint>
#include <cstring>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/managed/cs_state.h"
#include "pagehub/src/imagefiles/dib_work.h"
#include "pagehub/src/page/page_check.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "pagehub/managed_page";
constexpr uint32_t kWideBitCount = 32;
constexpr uint32_t kMaskedBitCount = 16;
constexpr int kLoaded = 1;  // ZOKLoadImage's success
constexpr int kTurnWithCorrection = 1;

// A 32-bit or bit-field DIB is converted to 24 bits rather than copied.
bool NeedsConversion(const BITMAPINFOHEADER& dib) {
    return dib.biCompression == kCompressionBitFields ||
           (dib.biBitCount == kWideBitCount && dib.biCompression == kCompressionNone);
}

// What the conversion reads of the header: at least 40 bytes, 16 or 32
// bits per dot (colour masks mean nothing at other depths), a width and
// height of 1 to 32767 (bottom-up rows), and a colour-table count it can
// step over (DIBPaletteCountFits).
bool ConvertibleHeader(const BITMAPINFOHEADER& dib) {
    const bool maskedDepth = dib.biBitCount == kMaskedBitCount || dib.biBitCount == kWideBitCount;
    return dib.biSize >= kDibInfoHeaderBytes && maskedDepth && dib.biWidth >= 1 && dib.biWidth <= kMaxPageSide &&
           dib.biHeight >= 1 && dib.biHeight <= kMaxPageSide && DIBPaletteCountFits(&dib);
}

// Ends the page and frees the family page: what a refused DIB leaves.
void LeaveNoCsPage() {
    DropCsPage();
    ZOKSetOriginalImage(nullptr, 0, 0);
}

// A new block holding the host's DIB, or null (1542 or 1 in *status).
BITMAPINFOHEADER* CopyHostDib(BITMAPINFOHEADER* dib, int* status) {
    *status = kStatusBadPage;
    if (NeedsConversion(*dib)) {
        if (!ConvertibleHeader(*dib)) return nullptr;
        BITMAPINFOHEADER* converted = ConvertDIBTo24Bit(dib);
        if (converted == dib) return nullptr;  // a depth the conversion does not take
        if (converted == nullptr) {
            *status = kStatusFailure;
            return nullptr;
        }
        converted->biXPelsPerMeter = dib->biXPelsPerMeter;
        converted->biYPelsPerMeter = dib->biYPelsPerMeter;
        if (CheckDIBHeader(converted) != kStatusOk) {
            ZOKFreeImage(converted);
            return nullptr;
        }
        *status = kStatusOk;
        return converted;
    }
    if (CheckDIBHeader(dib) != kStatusOk) return nullptr;
    const uint64_t bytes = DibBlockBytes(dib);
    auto* copy = static_cast<BITMAPINFOHEADER*>(ZOK2MemAlloc(bytes));
    if (copy == nullptr) {
        *status = kStatusFailure;
        return nullptr;
    }
    std::memcpy(copy, dib, bytes);
    *status = kStatusOk;
    return copy;
}

// A turned image of the family page becomes the page: it takes the family
// page's resolution fields and is started at that resolution.
int AdoptTurned(BITMAPINFOHEADER* turned) {
    if (turned == nullptr) return kStatusFailure;
    turned->biXPelsPerMeter = g_cs.page->biXPelsPerMeter;
    turned->biYPelsPerMeter = g_cs.page->biYPelsPerMeter;
    return AdoptCsPage(turned, CsResolution(g_cs.page));
}
}  // namespace

int ZOKInitKanjiRecogCS(int paperKind) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKInitKanjiRecogCS(%d)実行中…\n", paperKind);
    ZOKTerminateCS();
    int status = ZOKInitKanjiRecog(paperKind);
    if (status == kStatusOk) status = ZOKInitJPostProc();
    ZOK_LOG(kSource, "ZOKInitKanjiRecogCS = %d\n", status);
    return status;
}

void ZOKTerminateCS(void) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKTerminateCS()実行中…\n");
    DropCsRegions();
    DropCsPage();
    ZOKTerminateJPostProc();
    ZOKTerminateKanjiRecog();
    ZOK_LOG(kSource, "\n");
}

int ZOKSetImageCS(BITMAPINFOHEADER* dib) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKSetImageCS(%x)実行中…\n", LowBits(dib));
    int status = kStatusBadPage;
    BITMAPINFOHEADER* copy = dib != nullptr ? CopyHostDib(dib, &status) : nullptr;
    if (copy == nullptr) {
        LeaveNoCsPage();
        return status;
    }
    status = AdoptCsPage(copy, CsResolution(dib));
    ZOK_LOG(kSource, "ZOKSetImageCS = %d\n", status);
    return status;
}

int ZOKLoadImageCS(const char* path, int page) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKLoadImageCS(%x, %d)実行中…\n", LowBits(path), page);
    BITMAPINFOHEADER* loaded = nullptr;
    if (ZOKLoadImage(path, page, &loaded) != kLoaded || loaded == nullptr) return kStatusFileOpen;
    const int status = AdoptCsPage(loaded, CsResolution(loaded));
    ZOK_LOG(kSource, "ZOKLoadImageCS = %d\n", status);
    return status;
}

int ZOKSaveImageCS(const char* path, int type) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKSaveImageCS(%x, %d)実行中…\n", LowBits(path), type);
    return ZOKSaveImage(path, type);
}

int ZOKGetImageRectCS(ZOK_RECT* out) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKGetImageRectCS(%x)実行中…\n", LowBits(out));
    if (out == nullptr) return kStatusBadArgument;
    if (g_cs.page == nullptr) return kStatusNoPage;
    const int32_t height = g_cs.page->biHeight;
    *out = ZOK_RECT{0, 0, static_cast<int16_t>(g_cs.page->biWidth), static_cast<int16_t>(height < 0 ? -height : height)};
    return kStatusOk;
}

int ZOKSlopeImageManualCS(double angle) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKSlopeImageManualCS(%f)実行中…\n", angle);
    if (g_cs.page == nullptr) return kStatusNoPage;
    BITMAPINFOHEADER* turned = nullptr;
    const int status = ZOKColor_SlopeImageManual(static_cast<float>(angle), &turned);
    if (status != kStatusOk) return status;
    return AdoptTurned(turned);
}

int ZOKSlopeImageAutoCS(double* angle) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKSlopeImageAutoCS(%x)実行中…\n", LowBits(angle));
    if (angle == nullptr) return kStatusBadArgument;
    if (g_cs.page == nullptr) return kStatusNoPage;
    float found = 0.0F;
    BITMAPINFOHEADER* turned = nullptr;
    int status = ZOKColor_SlopeImageAuto(&found, kTurnWithCorrection, &turned);
    if (status != kStatusOk) return status;
    status = AdoptTurned(turned);
    if (status == kStatusOk) *angle = found;
    return status;
}

int ZOKRotateImageManualCS(int index) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKRotateImageManualCS(%d)実行中…\n", index);
    if (g_cs.page == nullptr) return kStatusNoPage;
    BITMAPINFOHEADER* turned = nullptr;
    const int status = ZOKColor_RotateImageManual(index, &turned);
    if (status != kStatusOk) return status;
    return AdoptTurned(turned);
}

int ZOKRotateImageAutoCS(int* index) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKRotateImageAutoCS(%x)実行中…\n", LowBits(index));
    if (index == nullptr) return kStatusBadArgument;
    if (g_cs.page == nullptr) return kStatusNoPage;
    int found = 0;
    BITMAPINFOHEADER* turned = nullptr;
    int status = ZOKColor_RotateImageAuto(&found, kTurnWithCorrection, nullptr, &turned);
    if (status == kStatusNoRegion) {
        ZOKFreeImage(turned);
        *index = 0;
        return kStatusOk;
    }
    if (status != kStatusOk) return status;
    if (turned != nullptr) status = AdoptTurned(turned);
    if (status == kStatusOk) *index = found;
    return status;
}

int ZOKClearNoiseCS(int, int) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKClearNoiseCS()実行中…\n");
    return kStatusOk;
}

void ZOKFreeImageCS(void) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKFreeImageCS()実行中…\n");
}
