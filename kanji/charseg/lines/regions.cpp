// Region creation and release, and the direction code (see regions.h).
//
// The bucket set-up follows the geometry of the code: codes 0 and 3 file
// the components in buckets along x with a histogram over the rows, codes
// 1 and 2 in buckets along y with a histogram over the columns. Code 2
// keeps its buckets unsorted and never drops to a bucket count of 0. The
// region record is stored in slot 0 as soon as it exists, so that a fatal
// error raised while its lines are made leaves them reachable for the
// area's clean-up.
#include "kanji/charseg/lines/regions.h"

#include "kanji/charseg/labelling/outbox_buckets.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr int kVariantMask = 0xC000;
constexpr int kVariantBits = 0x4000;

bool SlotUsable(int index) { return regionInf && zukeiRect && index >= 0 && index < ZOKCs_MaxRect; }

bool RectUsable(const ZOK_RECT* rect) { return rect && rect->width > 0 && rect->height > 0; }

// A stale region in the slot (or in slot 0, which every region also takes)
// is released before a new one replaces it.
void ReleaseStale(int index) {
    if (regionInf[index]) CsFreeRegion(index);
    if (index != 0 && regionInf[0]) CsFreeRegion(0);
}

void FillBuckets(const ZOK_RECT& r, int code, _OUTBOX* list, ZOK_IMAGE* image, bool cell) {
    if (CsIsHorizontalLayout(code)) {
        CsInitOutBoxBuckets(r.width, r.height);
        if (cell) CsFillCellBucketsH(r.x, r.y, r.width, r.height, list);
        else CsFillOutBoxBucketsH(r.x, r.y, r.width, r.height, list, image);
        CsSortBucketsH();
        return;
    }
    CsInitOutBoxBuckets(r.height, r.width);
    if (cell) CsFillCellBucketsV(r.x, r.y, r.width, r.height, list);
    else CsFillOutBoxBucketsV(r.x, r.y, r.width, r.height, list);
    if (code == kDirVertical) CsSortBucketsV();
}

}  // namespace

int CsDirectionCode(int dir) {
    if ((dir & kVariantMask) != kVariantBits) return dir;
    return dir == kVariantBits ? kDirVerticalVariant : kDirHorizontalVariant;
}

int CsCreateRegion(const ZOK_RECT* rect, int dir, int index, ZOK_IMAGE* image) {
    const int code = CsDirectionCode(dir);
    if (!CsIsDirectionCode(code) || !SlotUsable(index) || !RectUsable(rect) || !image) return 0;
    ReleaseStale(index);
    _LNINF* region = CsLabelArea(rect, code, image, &zukeiRect[index]);
    regionInf[index] = region;
    return region ? 1 : 0;
}

int CsCreateCellRegion(const ZOK_RECT* rect, int dir, int index, _OUTBOX* boxes, ZOK_IMAGE* image) {
    const int code = CsDirectionCode(dir);
    if (!CsIsDirectionCode(code) || !SlotUsable(index) || !RectUsable(rect)) return 0;
    ReleaseStale(index);
    _LNINF* region = CsLabelCellArea(rect, code, boxes, image);
    regionInf[index] = region;
    return region ? 1 : 0;
}

_LNINF* CsLabelArea(const ZOK_RECT* rect, int code, ZOK_IMAGE* image, _OUTBOX** outSlot) {
    if (outSlot) *outSlot = nullptr;
    if (!RectUsable(rect) || !CsIsDirectionCode(code) || !image || !image->data) return nullptr;
    _OUTBOX* list = nullptr;
    if (!Ocr2GetRect(image->data, static_cast<int16_t>(image->bytesPerRow / 2), rect->x, rect->y, rect->width,
                     rect->height, &list))
        return nullptr;
    FillBuckets(*rect, code, list, image, false);
    return CsCreateRegionInfo(rect, code, image);
}

_LNINF* CsLabelCellArea(const ZOK_RECT* rect, int code, _OUTBOX* boxes, ZOK_IMAGE* image) {
    if (!RectUsable(rect) || !CsIsDirectionCode(code)) return nullptr;
    FillBuckets(*rect, code, boxes, image, true);
    return CsCreateRegionInfo(rect, code, image);
}

_LNINF* CsCreateRegionInfo(const ZOK_RECT* rect, int code, ZOK_IMAGE* image) {
    if (!RectUsable(rect) || !CsIsDirectionCode(code) || !regionInf || ZOKCs_MaxRect < 1) return nullptr;
    _LNINF* region = NewLNINF();
    if (!region) return nullptr;
    region->direction = static_cast<int16_t>(code);
    regionInf[0] = region;
    if (outBoxHistCount != 0) {
        const int size = CsEstimateRegionSkew(region, rect, code);
        if (csCalls.buildLineCells) csCalls.buildLineCells(region, size, rect, code, image);
    }
    if (region->lineCount != 0 && region->firstLine) {
        region->curLine = region->firstLine;
        region->refBox = nullptr;
        region->curBox = region->firstLine->boxes;
    }
    return region;
}

void CsFreeRegion(int index) {
    if (!SlotUsable(index)) return;
    _LNINF* region = regionInf[index];
    if (region) {
        for (csLine* line = region->firstLine; line;) {
            csLine* const nextLine = line->nextLine;
            for (csLine* piece = line->nextPiece; piece;) {
                csLine* const nextPiece = piece->nextPiece;
                FreeLineRecord(piece);
                piece = nextPiece;
            }
            FreeLineRecord(line);
            line = nextLine;
        }
        ZOK2MemFree(region);
        regionInf[index] = nullptr;
        if (regionInf[0] == region) regionInf[0] = nullptr;
    }
    OcrFreeOutBox(zukeiRect[index]);
}

int16_t CsRegionLineCount(int index) {
    if (!SlotUsable(index) || !regionInf[index]) return 0;
    return regionInf[index]->lineCount;
}
