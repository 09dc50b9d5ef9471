// The page exports: starting and ending a page on the host's bitmap, the
// page's box list, its background, the pointers into the page context, and
// the allocator for the host.
//
// A page start releases the previous page's images, checks and stores the
// host's bitmap (borrowed) and its resolution, tells the support library,
// and decides whether the page is worked on at twice its size. The 1-bit
// images are made later, on the first engine call that needs them. A page
// refused by any check (its resolution, its header, the support library)
// ends the page as a null bitmap does: nothing keeps a bitmap that the host
// may free as soon as it sees the refusal.
#include <cstdint>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/block_judgement.h"
#include "pagehub/src/page/page_check.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/pdf/pdf_layers.h"
#include "pagehub/src/page/resize_image.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/page/box_list.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/page/page_flags.h"
#include "platform/basis/page/page_segmentation.h"
#include "platform/basis/page/page_state.h"

namespace {
constexpr const char* kSource = "pagehub/page";
constexpr int16_t kTypeReverseCandidate = 1;
constexpr int16_t kTypePlainFirst = 2;
constexpr int16_t kTypePlainLast = 3;
constexpr int32_t kReverseCandidateValue = 1;
constexpr int32_t kPlainValue1 = -2;
constexpr int32_t kPlainValue2 = 0;

// Releases the images of the previous page (step 5 of a page start).
void ReleasePageImages() {
    if (g_page.firstPage != 0) {
        g_page.binaryPage = ZOK_IMAGE{};
        g_page.copyImage = ZOK_IMAGE{};
        g_page.enlargedBinaryPage = ZOK_IMAGE{};
        g_page.enlargedCopyImage = ZOK_IMAGE{};
        g_page.localImage = ZOK_IMAGE{};
        g_page.firstPage = 0;
    } else {
        FreeImage(&g_page.binaryPage);
        FreeImage(&g_page.copyImage);
        FreeImage(&g_page.enlargedBinaryPage);
        FreeImage(&g_page.enlargedCopyImage);
        FreeImage(&g_page.localImage);
        g_page.enlargedColourPage = nullptr;
    }
    ReleaseBackgroundMask();
    PageJudgement().Forget();
    EnlargedPageJudgement().Forget();
    g_page.enlargedPageStale = 1;
}

// Ends the page: no colour page, no enlargement, and the support library's
// page state released.
void LeaveNoPage() {
    g_page.colourPage = nullptr;
    g_page.enlargementOn = 0;
    g_page.enlargementFactor = 1;
    BASIS_Terminate();
}

// The rectangle lies on the page and is not empty.
bool OnPage(const ZOK_RECT& r) { return BoxOnPage(r.x, r.y, r.width, r.height); }

int AddRect(const ZOK_RECT* rect, int type) {
    const auto type16 = static_cast<int16_t>(type);
    if (rect == nullptr || type16 < kTypeReverseCandidate || type16 > kTypePlainLast || g_page.colourPage == nullptr) {
        return kStatusBadArgument;
    }
    if (!OnPage(*rect)) return kStatusBadArgument;
    const int32_t right = rect->x + rect->width - 1;
    const int32_t bottom = rect->y + rect->height - 1;
    const bool reverseCandidate = type16 == kTypeReverseCandidate;
    static_assert(kTypePlainFirst == kTypeReverseCandidate + 1);
    int status = BASIS_AddToTail(rect->x, rect->y, right, bottom,
                                 reverseCandidate ? kReverseCandidateValue : kPlainValue1,
                                 reverseCandidate ? kReverseCandidateValue : kPlainValue2);
    // Settle the list at once, so that a box given twice is kept once:
    // preparation inverts every reversed block, and a second copy would
    // turn it back.
    if (status == 0) status = BASIS_SetReserveBox();
    return status == 0 ? kStatusOk : kStatusBasisFailure;
}
BITMAPINFOHEADER* GetBgndImage(ZOK_RECT* rect);
}  // namespace

static int SetOriginalImage(BITMAPINFOHEADER* page, int xdpi, int ydpi) {
    ZOK_LOG(kSource, "ZOKSetOriginalImage(%x, %d, %d)実行中…\n", LowBits(page), xdpi, ydpi);
    const int resolution = page != nullptr ? CheckPageResolution(xdpi, ydpi) : kStatusOk;
    const int32_t x = PageResolution(xdpi);
    const int32_t y = PageResolution(ydpi);
    if (resolution == kStatusOk && g_kanji.ZOK2LayoutSetResolution != nullptr) g_kanji.ZOK2LayoutSetResolution(x);
    g_page.enlargementOn = (g_page.enlargementAllowed != 0 && ShouldEnlargePage(page, x, y) != 0) ? 1 : 0;
    g_page.enlargementFactor = g_page.enlargementOn != 0 ? kEnlargementFactor : 1;
    g_page.scaleCallbacks = 0;
    const int removed = BASIS_RemoveAll();
    if (removed != 0) return removed;
    ReleasePageImages();
    if (page == nullptr) {
        LeaveNoPage();
        ZOK_LOG(kSource, "\n");
        return kStatusOk;
    }
    if (resolution != kStatusOk) {
        LeaveNoPage();
        return resolution;
    }
    if (CheckDIBHeader(page) != kStatusOk) {
        LeaveNoPage();
        return kStatusBadPage;
    }
    g_page.colourPage = page;
    g_page.xDpi = x;
    g_page.yDpi = y;
    int status = BASIS_Initiate();
    if (status == 0) {
        const int info = BASIS_SetImageInfo(page, g_page.hostCallback, x, y);
        status = info == kBasisImageInfoSet ? kStatusOk : info;
    }
    if (status != kStatusOk) {
        LeaveNoPage();
        return status;
    }
    g_page.bitCount = page->biBitCount;
    g_page.binaryPageStale = 1;
    if (g_page.enlargementOn != 0) {
        CreateResizeImage();
        g_page.enlargedPageStale = 1;
    }
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}

int ZOKSetResolution(int xdpi, int ydpi) {
    const ExportLock lock;
    ZOK_LOG(kSource, "\n");
    const int resolution = CheckPageResolution(xdpi, ydpi);
    if (resolution != kStatusOk) return resolution;
    g_page.xDpi = PageResolution(xdpi);
    g_page.yDpi = PageResolution(ydpi);
    return xdpi;
}

void* ZOKSetCallBackFunction(void* callback) {
    const ExportLock lock;
    ZOK_LOG(kSource, "\n");
    g_page.hostCallback = callback;
    return callback;
}

int ZOKSetOriginalImage(BITMAPINFOHEADER* page, int xdpi, int ydpi) {
    ZOK_LOG(kSource, "\n");
    return RunGuarded("ZOKSetOriginalImage", kStatusCrash, [&] { return SetOriginalImage(page, xdpi, ydpi); });
}

int ZOKAddRect(ZOK_RECT* rect, int type) {
    ZOK_LOG(kSource, "\n");
    return RunGuarded("ZOKAddRect", kStatusCrash, [&] {
        const int status = AddRect(rect, type);
        FreeImage(&g_page.copyImage);
        return status;
    });
}

int ZOKDeleteRect(ZOK_RECT* rect) {
    ZOK_LOG(kSource, "\n");
    return RunGuarded("ZOKDeleteRect", kStatusCrash, [&] {
        FreeImage(&g_page.copyImage);
        if (rect == nullptr) return kStatusBadArgument;
        return BASIS_RemoveBoxAt(rect);
    });
}

int ZOKDeleteAllRect() {
    ZOK_LOG(kSource, "\n");
    return RunGuarded("ZOKDeleteAllRect", kStatusCrash, [&] {
        FreeImage(&g_page.copyImage);
        BASIS_RemoveAll();
        return kStatusOk;
    });
}

namespace {
// The binary page and the copy image put aside while the PDF background
// mask stands in for the binary page during one background call. Module
// data, so that they are still known after the guard caught a crash inside
// the call.
struct BinaryPageAside {
    bool active = false;
    ZOK_IMAGE binaryPage{};
    ZOK_IMAGE copyImage{};
};
BinaryPageAside g_binaryAside;

// Once the pre-processing left its empty mask (and no table is being worked
// on), background recovery reads the mask in place of the binary page: the
// ink was painted out of the page, so nothing is left to remove. The copy
// image of earlier engine calls (made from the binary page) is put aside
// too, so that the call's copy is made from the mask.
int PutMaskInPlace() {
    if (m_pdfBkgFlag == 0 || g_table_flag != 0 || g_page.backgroundMask.data == nullptr) return kStatusOk;
    const int prepared = PrepareBinaryPage(&g_page.binaryPage);
    if (prepared != kStatusOk) return prepared;
    g_binaryAside.binaryPage = g_page.binaryPage;
    g_binaryAside.copyImage = g_page.copyImage;
    g_binaryAside.active = true;
    g_page.binaryPage = g_page.backgroundMask;
    g_page.copyImage = ZOK_IMAGE{};
    return kStatusOk;
}

// Puts the binary page and the copy image back; the copy made from the mask
// during the call is freed.
void PutBinaryPageBack() {
    if (!g_binaryAside.active) return;
    FreeImage(&g_page.copyImage);
    g_page.binaryPage = g_binaryAside.binaryPage;
    g_page.copyImage = g_binaryAside.copyImage;
    g_binaryAside = BinaryPageAside{};
}
}  // namespace

BITMAPINFOHEADER* ZOKGetBgndImage(ZOK_RECT* rect) {
    ZOK_LOG(kSource, "\n");
    BITMAPINFOHEADER* result =
        RunGuarded("ZOKGetBgndImage", static_cast<BITMAPINFOHEADER*>(nullptr), [&] { return GetBgndImage(rect); });
    PutBinaryPageBack();
    return result;
}

namespace {
BITMAPINFOHEADER* GetBgndImage(ZOK_RECT* rect) {
    BITMAPINFOHEADER* result = nullptr;
    if (rect == nullptr) return nullptr;
    if (PutMaskInPlace() != kStatusOk) return nullptr;
    if (SetCurrentImage(0, rect, &g_page.copyImage) != kStatusOk) return nullptr;
    if (!OnPage(*rect)) return nullptr;
    const int status = BASIS_BackgroundRecovery(&g_page.binaryPage, &g_page.copyImage, &result, rect, g_page.colourPage,
                                                g_page.hostCallback, g_page.xDpi, g_page.yDpi, EngineExpansion());
    if (status == kStatusBasisFailure) {
        ZOK2MemFree(result);
        return nullptr;
    }
    return result;
}
}  // namespace

ZOK_IMAGE** ZOKGetMImagePtr(ZOK_IMAGE** out) {
    const ExportLock lock;
    if (out == nullptr) return nullptr;
    *out = &g_page.binaryPage;
    return out;
}

ZOK_IMAGE** ZOKGetCopyImagePtr(ZOK_IMAGE** out) {
    const ExportLock lock;
    if (out == nullptr) return nullptr;
    *out = &g_page.copyImage;
    return out;
}

void* ZOKMemAlloc(int32_t size) {
    if (size < 0) return nullptr;
    return RunGuarded("ZOKMemAlloc", static_cast<void*>(nullptr),
                      [&] { return ZOK2MemAlloc(static_cast<size_t>(size)); });
}

void* ZOKMemReAlloc(void* block, int32_t size) {
    ZOK_LOG(kSource, "\n");
    if (size < 0) return nullptr;
    return RunGuarded("ZOKMemReAlloc", static_cast<void*>(nullptr),
                      [&] { return ZOK2MemReAlloc(block, static_cast<size_t>(size)); });
}

void ZOKMemFree(void* block) {
    RunGuardedVoid("ZOKMemFree", [&] { ZOK2MemFree(block); });
}

int EndPage() {
    ZOKSetOriginalImage(nullptr, 0, 0);
    ReleaseResizeImage();
    return kStatusOk;
}
