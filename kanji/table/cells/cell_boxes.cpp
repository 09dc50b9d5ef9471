// Small measures of the cell driver: the page rectangle of a cell from its
// corner points, the bounding rectangle of its components, and whether a
// recognised chain reads mostly as full-width digits (a column of digits is
// read again horizontally).
#include <algorithm>

#include "kanji/table/cells/cell_recog.h"

namespace {

constexpr uint16_t kFirstFullWidthDigit = 0x824F;
constexpr uint16_t kLastFullWidthDigit = 0x8258;

// Corner indices into ZOK_Cell::corner (x, y pairs).
constexpr int kTopLeftX = 0, kTopLeftY = 1, kTopRightX = 2, kTopRightY = 3;
constexpr int kBottomLeftX = 4, kBottomLeftY = 5, kBottomRightX = 6, kBottomRightY = 7;

int16_t Narrow(int v) { return static_cast<int16_t>(v); }

}  // namespace

ZOK_RECT TBF_CellPageRect(const ZOK_TABLECTL* table, const ZOK_Cell* cell) {
    ZOK_RECT r{};
    if (table == nullptr || cell == nullptr) return r;
    const int16_t* c = cell->corner;
    const int x = std::min(c[kTopLeftX], c[kBottomLeftX]) + table->x0;
    const int y = std::min(c[kTopLeftY], c[kTopRightY]) + table->y0;
    const int right = std::max(c[kTopRightX], c[kBottomRightX]) + table->x0;
    const int bottom = std::max(c[kBottomLeftY], c[kBottomRightY]) + table->y0;
    r.x = Narrow(x);
    r.y = Narrow(y);
    r.width = Narrow(right - x + 1);
    r.height = Narrow(bottom - y + 1);
    return r;
}

ZOK_RECT TBF_BoundingRectOfBoxes(const _OUTBOX* boxes) {
    ZOK_RECT r{};
    if (boxes == nullptr) return r;
    int x1 = boxes->x1, y1 = boxes->y1, x2 = boxes->x2, y2 = boxes->y2;
    for (const _OUTBOX* b = boxes->next; b != nullptr; b = b->next) {
        x1 = std::min<int>(x1, b->x1);
        y1 = std::min<int>(y1, b->y1);
        x2 = std::max<int>(x2, b->x2);
        y2 = std::max<int>(y2, b->y2);
    }
    r.x = Narrow(x1);
    r.y = Narrow(y1);
    r.width = Narrow(x2 - x1 + 1);
    r.height = Narrow(y2 - y1 + 1);
    return r;
}

bool TBF_IsMostlyDigits(const _ZOK_CandInf* chain) {
    int counted = 0, digits = 0;
    for (const _ZOK_CandInf* r = chain; r != nullptr; r = r->next) {
        const uint16_t code = r->nominee[0].code;
        if (code == kLineEndCode || code == kSpaceCode) continue;
        ++counted;
        if (code >= kFirstFullWidthDigit && code <= kLastFullWidthDigit) ++digits;
    }
    return counted != 0 && 2 * digits >= counted;
}
