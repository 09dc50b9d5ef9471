// The exports that prepare an image of the page and call one engine
// function on it: layout, part and cell recognition, one character, tables,
// newspaper columns, features and filters.
//
// Each wrapper prepares the image its engine call sees (the copy image in
// the mode of its kind of call, the enlarged copy on a page worked on at
// twice its size, the binary page, or a binarised host bitmap), calls the
// entry, and then frees the image or leaves it for the next call. On the
// enlarged page the rectangles go in enlarged and the results come back in
// page coordinates. The per-call switches (scale callbacks, use copy
// image, the swapped resolution) are registered with the guard, so that a
// caught crash puts them back.
#include "kanji/common/candidates/cand_inf.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/recognition/layout_post_steps.h"
#include "pagehub/src/page/page_check.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "pagehub/src/page/scaling.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/page/box_list.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/page/page_segmentation.h"

namespace {
constexpr const char* kSource = "pagehub/wrappers";
constexpr int kModePart = 0;
constexpr int kModeOneChar = 1;
constexpr int kModeCell = 2;
constexpr int kModeLayout = 3;
constexpr int32_t kWholePageValue = 1;

// Sets a per-call switch and registers its old value with the guard.
void SetForCall(int* where, int value) {
    PutBackOnCrash(where, *where);
    *where = value;
}

// In auto-rotation mode the area is read on the rotated image (the
// rectangle is in its coordinates) and a completed area's score is kept
// for the current angle.
int PartCharRecogRotated(int kind, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** out) {
    if (cursor == nullptr) return kStatusBadArgument;
    PassPageToRecognizers();
    int c = *cursor;
    const int r = g_kanji.ZOK2PartCharRecog(&g_rotate.rotatedImage, kind, rect,
                                            DirectionAtAngle(direction, g_rotate.currentAngle), &c, out);
    *cursor = c;
    if (r == kStatusOk && c == -1) RecordAreaScore(out != nullptr ? *out : nullptr);
    return r;
}

int PartCharRecog(int kind, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** out) {
    if (g_kanji.ZOK2PartCharRecog == nullptr) return kStatusNotBound;
    ZOK_LOG(kSource, "\n");
    ZOK_LOG(kSource, "ZOKColorPartCharRecog(%d, %x, %d, %x, %x)実行中…\n", kind, LowBits(rect), direction,
            LowBits(cursor), LowBits(out));
    if (g_rotate.mode != 0) return PartCharRecogRotated(kind, rect, direction, cursor, out);
    if (g_page.enlargementOn != 0) {
        ZOK_RECT rect2{};
        EnlargeRect(&rect2, rect, g_page.enlargementFactor);
        const int prepared = SetCurrentEnlargedImage(&g_page.enlargedCopyImage);
        if (prepared != kStatusOk) return prepared;
        SetForCall(&g_page.scaleCallbacks, 1);
        const int r = g_kanji.ZOK2PartCharRecog(&g_page.enlargedCopyImage, kind, rect != nullptr ? &rect2 : nullptr,
                                                direction, cursor, out);
        g_page.scaleCallbacks = 0;
        if (r == kStatusOk && out != nullptr) ShrinkCandidates(*out, g_page.enlargementFactor);
        FreeImage(&g_page.enlargedCopyImage);
        return r;
    }
    const int prepared = SetCurrentImage(kModePart, rect, &g_page.copyImage);
    if (prepared != kStatusOk) return prepared;
    const int r = g_kanji.ZOK2PartCharRecog(&g_page.copyImage, kind, rect, direction, cursor, out);
    FreeImage(&g_page.copyImage);
    return r;
}

// One character, through `call` on the prepared image; the image stays.
template <class Call>
int RecogOneChar(ZOK_RECT* rect, _ZOK_CandInf* cand, bool bound, Call call) {
    ZOK_LOG(kSource, "\n");
    ZOK_RECT rect2 = rect != nullptr ? *rect : ZOK_RECT{};
    const bool enlarged = g_page.enlargementOn != 0;
    if (enlarged) EnlargeRect(&rect2, rect, g_page.enlargementFactor);
    const int prepared = enlarged ? SetCurrentEnlargedImage(&g_page.enlargedCopyImage)
                                  : SetCurrentImage(kModeOneChar, rect, &g_page.copyImage);
    if (prepared != kStatusOk) return prepared;
    if (!bound) return kStatusNotBound;
    if (!enlarged) return call(&g_page.copyImage, rect);
    SetForCall(&g_page.scaleCallbacks, 1);
    const int r = call(&g_page.enlargedCopyImage, rect != nullptr ? &rect2 : nullptr);
    g_page.scaleCallbacks = 0;
    if (r == kStatusOk) ShrinkCandidates(cand, g_page.enlargementFactor);
    return r;
}

int LayoutRecog(ZOK_RECT* rect, _ZOK_REGN** out) {
    ZOK_LOG(kSource, "\n");
    ZOK_LOG(kSource, "ZOKColorLayoutRecog(%x, %x)実行中…\n", LowBits(rect), LowBits(out));
    if (g_kanji.ZOK2LayoutRecog == nullptr) return kStatusNotBound;
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    if (out == nullptr) return kStatusBadArgument;
    *out = nullptr;
    const BITMAPINFOHEADER* page = g_page.colourPage;
    int status = 0;
    if (page->biBitCount == 1) {
        status = BASIS_AddToHead(0, 0, page->biWidth - 1, page->biHeight - 1, kWholePageValue, kWholePageValue);
    } else {
        status = BASIS_ColorSegmentation(page, g_page.hostCallback, g_page.xDpi, g_page.yDpi);
    }
    if (status != 0) return status;
    status = BASIS_SetReserveBox();
    if (status != 0) return status;
    const int prepared = SetCurrentImage(kModeLayout, rect, &g_page.copyImage);
    if (prepared != kStatusOk) return prepared;
    const int r = g_kanji.ZOK2LayoutRecog(&g_page.copyImage, rect, out);
    RunLayoutPostSteps(g_page.colourPage, &g_page.binaryPage, out);
    ZOK_LOG(kSource, "\n");
    return r;
}

}  // namespace

int ZOKColorLayoutRecog(ZOK_RECT* rect, _ZOK_REGN** out) {
    return RunGuarded("ZOKColorLayoutRecog", kStatusCrash, [&] { return LayoutRecog(rect, out); });
}

int ZOK2ColorPartCharRecog(int kind, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** out) {
    return RunGuarded("ZOK2ColorPartCharRecog", kStatusCrash,
                      [&] { return PartCharRecog(kind, rect, direction, cursor, out); });
}

int ZOKColorRecogOneChar0(ZOK_RECT* rect, _ZOK_CandInf* cand, int mode) {
    return RunGuarded("ZOKColorRecogOneChar0", kStatusCrash, [&] {
        return RecogOneChar(rect, cand, g_kanji.ZOK2RecogOneChar != nullptr, [&](ZOK_IMAGE* image, ZOK_RECT* r) {
            return g_kanji.ZOK2RecogOneChar(image, r, cand, static_cast<int16_t>(mode));
        });
    });
}

int ZOKColorRecogOneChar(ZOK_RECT* rect, _ZOK_CandInf* cand) {
    const ExportLock lock;
    return ZOKColorRecogOneChar0(rect, cand, 0);
}

int ZOKColorRecogOneCharENGNUM(ZOK_RECT* rect, _ZOK_CandInf* cand) {
    return RunGuarded("ZOKColorRecogOneCharENGNUM", kStatusCrash, [&] {
        return RecogOneChar(rect, cand, g_kanji.ZOK2RecogOneCharENGNUM != nullptr,
                            [&](ZOK_IMAGE* image, ZOK_RECT* r) { return g_kanji.ZOK2RecogOneCharENGNUM(image, r, cand); });
    });
}

void ZOKPartCharRecog_abort(_ZOK_CandInf** out) {
    RunGuardedVoid("ZOKPartCharRecog_abort", [&] {
        ZOK_LOG(kSource, "\n");
        if (g_kanji.ZOK2PartCharRecog_abort == nullptr) return;
        if (g_page.enlargementOn == 0) {
            g_kanji.ZOK2PartCharRecog_abort(out);
            return;
        }
        SetForCall(&g_page.scaleCallbacks, 1);
        g_kanji.ZOK2PartCharRecog_abort(out);
        g_page.scaleCallbacks = 0;
        if (out != nullptr) ShrinkCandidates(*out, g_page.enlargementFactor);
    });
}

int ZOK2ColorCellCharRecog(ZOK_Cell* cell, int a, _ZOK_CandInf** out) {
    return RunGuarded("ZOK2ColorCellCharRecog", kStatusCrash, [&] {
        if (g_kanji.ZOK2CellCharRecog == nullptr) return kStatusNotBound;
        ZOK_LOG(kSource, "\n");
        ZOK_LOG(kSource, "ZOKColorCellCharRecog(%x, %d, %x)実行中…\n", LowBits(cell), a, LowBits(out));
        const int prepared = SetCurrentImage(kModeCell, nullptr, &g_page.copyImage);
        if (prepared != kStatusOk) return prepared;
        const int r = g_kanji.ZOK2CellCharRecog(&g_page.copyImage, cell, a, out);
        FreeImage(&g_page.copyImage);
        ZOK_LOG(kSource, "\n");
        return r;
    });
}

int ZOKColorTableStructureRecog(ZOK_RECT* rect, ZOK_TABLECTL** out) {
    return RunGuarded("ZOKColorTableStructureRecog", kStatusCrash, [&] {
        ZOK_LOG(kSource, "\n");
        ZOK_LOG(kSource, "ZOKColorTableStructureRecog(%x, %x)実行中…\n", LowBits(rect), LowBits(out));
        const int prepared = SetCurrentImage(kModePart, rect, &g_page.copyImage);
        if (prepared != kStatusOk) return prepared;
        if (g_kanji.ZOK2TableStructureRecog == nullptr) return kStatusNotBound;
        return g_kanji.ZOK2TableStructureRecog(&g_page.copyImage, rect, out);
    });
}

int ZOKColorNewspaperRecog(ZOK_RECT* rect, int a, int b, _ZOK_CandInf** out, int c) {
    return RunGuarded("ZOKColorNewspaperRecog", kStatusCrash, [&] {
        if (g_kanji.ZOK2NewspaperRecog == nullptr) return kStatusNotBound;
        ZOK_LOG(kSource, "\n");
        const int page = PrepareBinaryPage(&g_page.binaryPage);
        if (page != kStatusOk) return page == kStatusNoPage ? kStatusNoPage : kStatusFailure;
        ZOK_IMAGE own{};
        const int prepared = SetCurrentImage(kModePart, rect, &own);
        if (prepared != kStatusOk) {
            FreeImage(&own);
            return prepared;
        }
        const int r = g_kanji.ZOK2NewspaperRecog(&own, &g_page.binaryPage, rect, a, b, out, c);
        FreeImage(&own);
        return r;
    });
}

namespace {
template <class Entry>
int Feature(const char* name, Entry entry, int x, int y, int w, int h, unsigned char* out) {
    return RunGuarded(name, kStatusCrash, [&] {
        if (entry == nullptr) return kStatusNotBound;
        ZOK_LOG(kSource, "\n");
        const ZOK_RECT rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                            static_cast<int16_t>(h)};
        const int prepared = SetCurrentImage(kModeOneChar, &rect, &g_page.copyImage);
        if (prepared != kStatusOk) return prepared;
        return entry(&g_page.copyImage, x, y, w, h, out);
    });
}
}  // namespace

int ZOKColorGetMeshFeat49(int x, int y, int w, int h, unsigned char* out) {
    const ExportLock lock;
    return Feature("ZOKColorGetMeshFeat49", g_kanji.ZOK2GetMeshFeat49, x, y, w, h, out);
}

int ZOKColorGetPeriFeat49(int x, int y, int w, int h, unsigned char* out) {
    const ExportLock lock;
    return Feature("ZOKColorGetPeriFeat49", g_kanji.ZOK2GetPeriFeat49, x, y, w, h, out);
}

int ZOKColorCalcFilter(ZOK_RECT* rect, int16_t a, int16_t b, int16_t c) {
    return RunGuarded("ZOKColorCalcFilter", kStatusCrash, [&] {
        ZOK_LOG(kSource, "\n");
        const int page = PrepareBinaryPage(&g_page.binaryPage);
        if (page != kStatusOk) return page;
        PassPageToRecognizers();
        if (g_kanji.ZOK2CalcFilter == nullptr) return kStatusNotBound;
        SetForCall(&g_page.useCopyImage, 0);
        const int r = g_kanji.ZOK2CalcFilter(&g_page.binaryPage, rect, a, b, c);
        g_page.useCopyImage = 1;
        return r;
    });
}

namespace {
// Runs `call` on the binarised host bitmap with the call's resolution in the
// context, then puts the page's resolution back and frees the bitmap's rows.
// A resolution a page could not have is refused (2) before anything is read.
template <class Call>
int WithLocalImage(const BITMAPINFOHEADER* dib, int xdpi, int ydpi, Call call) {
    ZOK_LOG(kSource, "\n");
    const int resolution = CheckPageResolution(xdpi, ydpi);
    if (resolution != kStatusOk) return resolution;
    // The rows live in the context, so that a crash in the engine call does
    // not lose them: the next such call or the page's end frees them.
    ZOK_IMAGE& local = g_page.localImage;
    FreeImage(&local);
    const int prepared = BinarizeLocalImage(dib, &local);
    if (prepared != kStatusOk) return prepared;
    const int32_t pageX = g_page.xDpi;
    const int32_t pageY = g_page.yDpi;
    SetForCall(&g_page.xDpi, xdpi);
    SetForCall(&g_page.yDpi, ydpi);
    const int r = call(&local);
    g_page.xDpi = pageX;
    g_page.yDpi = pageY;
    FreeImage(&local);
    return r;
}
}  // namespace

int ZOKColorGetColorFilterRect(BITMAPINFOHEADER* dib, int xdpi, int ydpi, ZOK_RECT* rect, int16_t* a, int* b,
                               int* c) {
    return RunGuarded("ZOKColorGetColorFilterRect", kStatusCrash, [&] {
        if (g_kanji.ZOK2GetColorFilterRect == nullptr) return kStatusNotBound;
        return WithLocalImage(dib, xdpi, ydpi,
                              [&](ZOK_IMAGE* image) { return g_kanji.ZOK2GetColorFilterRect(image, rect, a, b, c); });
    });
}

int ZOKColorCalcFilterWeight(BITMAPINFOHEADER* dib, int xdpi, int ydpi, int16_t a, int b, int* c) {
    return RunGuarded("ZOKColorCalcFilterWeight", kStatusCrash, [&] {
        if (g_kanji.ZOK2CalcFilterWeight == nullptr) return kStatusNotBound;
        return WithLocalImage(dib, xdpi, ydpi,
                              [&](ZOK_IMAGE* image) { return g_kanji.ZOK2CalcFilterWeight(image, a, b, c); });
    });
}
