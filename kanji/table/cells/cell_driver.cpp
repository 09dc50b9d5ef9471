// ZOK2CellCharRecog and ZOKCellCharRecogForField: the characters of one
// cell of the current table.
//
// The cell is labelled without its borders, its direction judged when the
// mode asks for it, and its components recognised by ZOKCharRecogInCell
// inside their bounding box. A column judged vertical that reads mostly as
// full-width digits is labelled and read again horizontally. The full call
// then runs the Latin-script pass (mode 0), the front end's font-size
// callback (cell variant) and colour callback, and stores each line's
// rectangle. Whatever way the call leaves, the cell's chain is the one
// handed back (NULL on failure, so no freed chain stays in the table), its
// box list is NULL, and the area state is put back as it was found.
#include "kanji/char/entry/reverse_area.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/lines/region_skew.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/recovery/export_guard.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/common/setup/settings.h"
#include "kanji/table/cells/cell_direction.h"
#include "kanji/table/cells/cell_label.h"
#include "kanji/table/cells/cell_recog.h"
#include "kanji/table/structure/table_recog.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/engine_const.h"

namespace {

constexpr const char* kSource = "table/tbf_cell";
constexpr uint16_t kLatinClassesAll = 0xB800;
constexpr int kStatusMemory = 1;

// Keeps the area state (rectangle, direction, image) and puts it back on
// every way out.
class AreaStateKeeper {
public:
    AreaStateKeeper() : rect_(csAreaRect), dir_(csAreaDir), image_(csAreaImage) {}
    ~AreaStateKeeper() { CsRememberArea(rect_, dir_, image_); }
    AreaStateKeeper(const AreaStateKeeper&) = delete;
    AreaStateKeeper& operator=(const AreaStateKeeper&) = delete;

private:
    ZOK_RECT rect_;
    int dir_;
    const ZOK_IMAGE* image_;
};

bool HasComponents(const _OUTBOX* boxes) { return boxes != nullptr && boxes != CellNotLabelled(); }

bool LatinPassWanted(int mode) {
    return g_westrecReady && g_pConst->probeMode == 0 &&
           (static_cast<uint16_t>(ZOKCharClass) & kLatinClassesAll) == kLatinClassesAll &&
           mode == kCellModeHorizontal;
}

// The result of steps 4 to 7: the status and the direction used.
struct CellReading {
    int status = 0;
    int direction = 0;
    bool empty = false;
};

// Takes the cell's components out of the cell (they are consumed by the
// recognition) and reads them in the given direction.
int ReadComponents(const ZOK_IMAGE* image, ZOK_Cell* cell, int direction, _ZOK_CandInf** out) {
    _OUTBOX* boxes = cell->boxlist;
    cell->boxlist = nullptr;
    ZOK_RECT boxRect = TBF_BoundingRectOfBoxes(boxes);
    return ZOKCharRecogInCell(boxes, image, &boxRect, direction, out);
}

// Steps 4 (labelling when asked), 5, 6 and 7.
CellReading ReadCell(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell, int mode,
                     bool labelAlways, _ZOK_CandInf** out) {
    CellReading reading;
    if (labelAlways || cell->boxlist == CellNotLabelled()) ZOK2TBF_LabelOneCell(table, image, cell);
    if (!HasComponents(cell->boxlist)) {
        if (mode != kCellModeJudge) cell->mode = static_cast<int16_t>(mode);
        cell->boxlist = nullptr;
        reading.empty = true;
        return reading;
    }
    if (mode == kCellModeJudge) {
        const ZOK_RECT r = TBF_BoundingRectOfBoxes(cell->boxlist);
        reading.direction = ZOKTBF_JudgeCharDirect(cell->boxlist, r.x, r.y, r.width, r.height, table->co, table->si);
        cell->direction = static_cast<int16_t>(reading.direction);
        reading.status = ReadComponents(image, cell, reading.direction, out);
        if (reading.status != 0) return reading;  // the mode field stays as it was
        if (reading.direction == kCellModeVertical && TBF_IsMostlyDigits(*out)) {
            ZOK2FreeCandInf(*out);
            *out = nullptr;
            reading.direction = kCellModeHorizontal;
            ZOK2TBF_LabelOneCell(table, image, cell);
            if (HasComponents(cell->boxlist)) {
                reading.status = ReadComponents(image, cell, reading.direction, out);
            } else {
                cell->boxlist = nullptr;
            }
        }
    } else {
        reading.direction = mode;
        reading.status = ReadComponents(image, cell, mode, out);
    }
    cell->mode = static_cast<int16_t>(reading.direction);
    return reading;
}

int CellCharRecog(const ZOK_IMAGE* image, ZOK_Cell* cell, int mode, _ZOK_CandInf** out) {
    if (out == nullptr) return kCellStatusNoCell;
    *out = nullptr;
    const ZOK_TABLECTL* table = ZOKTBG_hyoctl_store;
    if (cell == nullptr || table == nullptr || image == nullptr) return kCellStatusNoCell;

    if (hostCallbacks.resetFontSize) hostCallbacks.resetFontSize();
    AreaStateKeeper areaState;
    ZOK_RECT cellRect = TBF_CellPageRect(table, cell);
    CsRememberArea(cellRect, mode, image);

    CellReading reading;
    try {
        reading = ReadCell(table, image, cell, mode, true, out);
    } catch (...) {
        reading.status = kStatusMemory;
    }
    cell->boxlist = nullptr;
    if (reading.status != 0 || reading.empty) {
        if (reading.status != 0) {
            ZOK2FreeCandInf(*out);
            *out = nullptr;
        }
        cell->candinf = *out;
        return reading.status;
    }
    cell->candinf = *out;

    int status = 0;
    if (LatinPassWanted(mode)) {
        csCalls.recogLatinRuns(image, out);
        cell->candinf = *out;
    }
    if (suppressFontCallback == 0 && hostCallbacks.calcLineFontSize) {
        hostCallbacks.calcLineFontSize(out, &cellRect, static_cast<short>(reading.direction), csLastSlope, 0,
                                       kFontModeCell);
        cell->candinf = *out;
    }
    CsForgetArea();
    if (suppressColourCallback == 0) {
        const int light = IsInReverseArea(cellRect.x, cellRect.y, cellRect.width, cellRect.height);
        if (hostCallbacks.setCharColor && hostCallbacks.setCharColors) {
            status = hostCallbacks.setCharColors(out, light);
            cell->candinf = *out;
        }
    }
    CsSetLineBounds(*out, reading.direction, &cellRect);
    return status;
}

int CellCharRecogForField(ZOK_IMAGE* image, ZOK_Cell* cell, int mode, _ZOK_CandInf** out) {
    if (out == nullptr) return kCellStatusNoCell;
    *out = nullptr;
    const ZOK_TABLECTL* table = ZOKTBG_hyoctl_store;
    if (cell == nullptr || table == nullptr || image == nullptr) return kCellStatusNoCell;
    CellReading reading;
    try {
        reading = ReadCell(table, image, cell, mode, false, out);
    } catch (...) {
        reading.status = kStatusMemory;
    }
    cell->boxlist = nullptr;
    if (reading.status != 0) {
        ZOK2FreeCandInf(*out);
        *out = nullptr;
    }
    cell->candinf = *out;
    return reading.status;
}

}  // namespace

ZOK_API int ZOK2CellCharRecog(const ZOK_IMAGE* image, ZOK_Cell* cell, int mode, _ZOK_CandInf** out) {
    return GuardedExport(kStatusMemory, [&] {
        ZOK_LOG(kSource, "ZOK2CellCharRecog in\n");
        const int status = CellCharRecog(image, cell, mode, out);
        ZOK_LOG(kSource, "ZOK2CellCharRecog out %d\n", status);
        return status;
    });
}

ZOK_API int ZOKCellCharRecogForField(ZOK_IMAGE* image, ZOK_Cell* cell, short mode, _ZOK_CandInf** out) {
    return GuardedExport(kStatusMemory, [&] { return CellCharRecogForField(image, cell, mode, out); });
}
