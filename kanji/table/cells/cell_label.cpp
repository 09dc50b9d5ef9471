// Cell labelling: the entry, the whole-cell labeller and the filters that
// remove what is left of the ruled lines. The entry chooses, from the
// cell's grid box and the skew step of the cell's own table, between
// labelling the inner area at once and labelling it in strips
// (cell_strips.cpp), then drops stray dots, oversized components and
// components lying on long stray lines. A border piece is recognised by
// touching an edge of the labelled rectangle and being thin, or being a
// small component whose quarter away from the corner is almost empty.
#include "kanji/table/cells/cell_label.h"

#include <algorithm>
#include <cstdlib>

#include "kanji/imagelib/image/label.h"
#include "kanji/table/cells/cell_label_parts.h"
#include "kanji/table/structure/table_skew.h"

namespace {

constexpr int kOddSpeckLong = 2;         // dots: a speck 2 x 1 (or 1 x 2) is dropped
constexpr int kOddSpeckShort = 1;
constexpr int kOddBoxMaxSide = 400;      // dots: larger components are not characters
constexpr int kAloneLineMinLength = 100; // table-frame dots: shorter stray lines are kept
constexpr int kAloneLineMargin = 2;      // dots around a stray line's half width

// Box edges are inclusive, hence the + 1: x1 = 10 and x2 = 14 give 5 dots.
int Width(const _OUTBOX* b) { return b->x2 - b->x1 + 1; }
int Height(const _OUTBOX* b) { return b->y2 - b->y1 + 1; }

// Faint test of one quarter of a component: right (or left) and bottom (or top).
bool IsFaintQuarter(const ZOK_IMAGE* image, const _OUTBOX* box, int a, int b, bool right, bool bottom) {
    // Extents of 300 and 80 give a limit of 40 dots. A 30 x 20 component is under it on both
    // sides, and its 15 x 10 quarter is faint with up to 7 black dots, since 7 * 100 / 150
    // truncates to 4 while 8 give 5.
    if (image == nullptr || box == nullptr) return false;
    const int limit = std::min({a / 2, b / 2, kFaintQuadrantLimitMax});
    const int d = Width(box), f = Height(box);
    if (d >= limit || f >= limit) return false;
    // Halves are truncated, so on an odd side the far quarter stops one dot short of the edge. A
    // side of one dot gives an empty quarter, which counts as 0 percent ink and therefore as
    // faint.
    const int x = box->x1 + (right ? d / 2 : 0);
    const int y = box->y1 + (bottom ? f / 2 : 0);
    return TBF_InkPercent(image, x, y, d / 2, f / 2) < kFaintInkPercent;
}

// A single dot is dropped as well, while 2 x 2 stays. A side of exactly 400 dots stays and 401 is
// dropped.
bool IsOddBox(const _OUTBOX* b) {
    const int w = Width(b), h = Height(b);
    if (w <= kOddSpeckLong && h <= kOddSpeckShort) return true;
    if (w <= kOddSpeckShort && h <= kOddSpeckLong) return true;
    return w > kOddBoxMaxSide || h > kOddBoxMaxSide;
}

void LabelCell(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell, bool dropOdd) {
    if (table == nullptr || image == nullptr || cell == nullptr) return;
    // The border drifts one dot per step, so a side shorter than b drifts by less than two dots
    // and needs no cutting. With a step of 200, b is 400, and a cell of 900 x 300 is cut into 900
    // / 400 + 1 = 3 columns. When both sides are long, the longer one is cut, and a square goes to
    // rows.
    const int b = 2 * TBF_CellSkewStep(table);
    const int w = cell->width, h = cell->height;
    CellBoxList list;
    if (w < b && h < b)
        list = TBF_LabelCellWhole(table, image, cell);
    else if (w < b)
        list = TBF_LabelCellRows(table, image, cell, h / b + 1);
    else if (h < b)
        list = TBF_LabelCellColumns(table, image, cell, w / b + 1);
    else if (w > h)
        list = TBF_LabelCellColumns(table, image, cell, w / b + 1);
    else
        list = TBF_LabelCellRows(table, image, cell, h / b + 1);
    if (dropOdd) list = TBF_DropOddBoxes(list);
    list = TBF_DropAloneLineBoxes(table, cell, list);
    // The earlier boxlist is replaced without being walked. The null return above leaves it as it
    // was.
    cell->boxlist = list.head;
}

}  // namespace

// Clears box->next, so a caller walking another list must read the successor before appending.
void CellBoxList::Append(_OUTBOX* box) {
    if (box == nullptr) return;
    box->next = nullptr;
    if (tail == nullptr)
        head = box;
    else
        tail->next = box;
    tail = box;
}

// Links the nodes of the other list instead of copying them, so both lists share them afterwards
// and the other one must not be extended separately. Appending a list to itself would close it
// into a ring.
void CellBoxList::AppendList(const CellBoxList& other) {
    if (other.head == nullptr) return;
    if (tail == nullptr)
        head = other.head;
    else
        tail->next = other.head;
    tail = other.tail;
}

int TBF_CellSkewStep(const ZOK_TABLECTL* table) {
    if (table == nullptr || table->si == 0) return kSkewScale;
    const int step = kSkewScale / std::abs(static_cast<int>(table->si));
    // The floor of 1 keeps the divisor b in LabelCell at 2 or more, however large the skew.
    return std::max(1, step);
}

CellInnerArea TBF_CellInnerArea(const ZOK_TABLECTL* table, const ZOK_Cell* cell) {
    CellInnerArea area;
    if (table == nullptr || cell == nullptr) return area;
    const int16_t* c = cell->corner;
    // The corners are x, y pairs in the order top left, top right, bottom left, bottom right.
    // Taking the innermost value of each side gives an upright rectangle that stays within all
    // four slanted borders.
    const int leftX = std::max(c[0], c[4]), rightX = std::min(c[2], c[6]);
    const int topY = std::max(c[1], c[3]), bottomY = std::min(c[5], c[7]);
    // With left corners 10 and 13, right corners 110 and 108 and x0 = 200, the area starts at 214
    // and is 93 wide. It ends at 306, one dot past the left border at 213 and two dots before the
    // right one at 308.
    area.left = leftX + table->x0 + 1;
    area.width = rightX - leftX - 2;
    area.top = topY + table->y0 + 1;
    area.height = bottomY - topY - 2;
    return area;
}

CellBoxList TBF_LabelClippedRect(const ZOK_IMAGE* image, int x, int y, int width, int height, CellRect* rect) {
    CellBoxList list;
    CellRect clipped;
    // Set to the empty rectangle first, so that each early return below leaves *rect defined. If
    // only the labelling call fails, *rect keeps the clipped rectangle although the list is empty.
    if (rect != nullptr) *rect = clipped;
    if (image == nullptr || image->data == nullptr || image->bytesPerRow < 2) return list;
    // The size must shrink before the origin is reset: x = -5 with width 20 becomes x = 0 with
    // width 15.
    if (x < 0) width += x, x = 0;
    if (y < 0) height += y, y = 0;
    width = std::min(width, image->width - x);
    height = std::min(height, image->height - y);
    if (width <= 0 || height <= 0) return list;
    clipped = {x, y, x + width - 1, y + height - 1};
    if (rect != nullptr) *rect = clipped;
    _OUTBOX* found = nullptr;
    if (Ocr2GetRect(image->data, static_cast<int16_t>(image->bytesPerRow / 2), static_cast<int16_t>(x),
                    static_cast<int16_t>(y), static_cast<int16_t>(width), static_cast<int16_t>(height), &found) == 0)
        return list;
    // The chain is rebuilt through Append to obtain the tail that the list operations rely on.
    while (found != nullptr) {
        _OUTBOX* next = found->next;
        list.Append(found);
        found = next;
    }
    return list;
}

int TBF_InkPercent(const ZOK_IMAGE* image, int x, int y, int width, int height) {
    if (image == nullptr || image->data == nullptr || width <= 0 || height <= 0) return 0;
    // The area is taken before clipping, so dots outside the image count as white and lower the
    // percentage.
    const int area = width * height;
    const int x1 = std::max(x, 0), y1 = std::max(y, 0);
    const int x2 = std::min(x + width, static_cast<int>(image->width));
    const int y2 = std::min(y + height, static_cast<int>(image->height));
    int black = 0;
    for (int row = y1; row < y2; ++row) {
        const uint8_t* line = image->data + static_cast<size_t>(row) * image->bytesPerRow;
        // One bit per dot, the highest bit leftmost: column 10 is read from byte 1 with a shift of
        // 5.
        for (int col = x1; col < x2; ++col) black += (line[col >> 3] >> (7 - (col & 7))) & 1;
    }
    return black * 100 / area;
}

bool TBF_IsFaintQuadrantBR(const ZOK_IMAGE* image, const _OUTBOX* box, int a, int b) {
    return IsFaintQuarter(image, box, a, b, true, true);
}
bool TBF_IsFaintQuadrantTR(const ZOK_IMAGE* image, const _OUTBOX* box, int a, int b) {
    return IsFaintQuarter(image, box, a, b, true, false);
}
bool TBF_IsFaintQuadrantBL(const ZOK_IMAGE* image, const _OUTBOX* box, int a, int b) {
    return IsFaintQuarter(image, box, a, b, false, true);
}
bool TBF_IsFaintQuadrantTL(const ZOK_IMAGE* image, const _OUTBOX* box, int a, int b) {
    return IsFaintQuarter(image, box, a, b, false, false);
}

// The caller must already know that the box belongs to the left edge, because this is not tested
// here. Thin means up to 5 dots wide, as x2 - x1 is one less than the width. A rule remnant in the
// top left corner hugs both borders and leaves its bottom right quarter empty; at the bottom it is
// the top right quarter.
bool TBF_IsLeftEdgePiece(const ZOK_IMAGE* image, const CellRect& rect, const _OUTBOX* box, int a, int b) {
    if (box->x2 - box->x1 < kCellThinPieceDots) return true;
    if (rect.TouchesTop(box) && TBF_IsFaintQuadrantBR(image, box, a, b)) return true;
    return rect.TouchesBottom(box) && TBF_IsFaintQuadrantTR(image, box, a, b);
}

bool TBF_IsRightEdgePiece(const ZOK_IMAGE* image, const CellRect& rect, const _OUTBOX* box, int a, int b) {
    if (box->x2 - box->x1 < kCellThinPieceDots) return true;
    if (rect.TouchesTop(box) && TBF_IsFaintQuadrantBL(image, box, a, b)) return true;
    return rect.TouchesBottom(box) && TBF_IsFaintQuadrantTL(image, box, a, b);
}

// Here thinness is measured by height, and the left and right edges select which lower quarter has
// to be empty.
bool TBF_IsTopEdgePiece(const ZOK_IMAGE* image, const CellRect& rect, const _OUTBOX* box, int a, int b) {
    if (box->y2 - box->y1 < kCellThinPieceDots) return true;
    if (rect.TouchesLeft(box) && TBF_IsFaintQuadrantBR(image, box, a, b)) return true;
    return rect.TouchesRight(box) && TBF_IsFaintQuadrantBL(image, box, a, b);
}

bool TBF_IsBottomEdgePiece(const ZOK_IMAGE* image, const CellRect& rect, const _OUTBOX* box, int a, int b) {
    if (box->y2 - box->y1 < kCellThinPieceDots) return true;
    if (rect.TouchesLeft(box) && TBF_IsFaintQuadrantTR(image, box, a, b)) return true;
    return rect.TouchesRight(box) && TBF_IsFaintQuadrantTL(image, box, a, b);
}

CellBoxList TBF_LabelCellWhole(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, const ZOK_Cell* cell) {
    CellBoxList kept;
    if (table == nullptr || image == nullptr || cell == nullptr) return kept;
    const CellInnerArea area = TBF_CellInnerArea(table, cell);
    if (area.width <= 0 || area.height <= 0) return kept;
    CellRect rect;
    CellBoxList found = TBF_LabelClippedRect(image, area.left, area.top, area.width, area.height, &rect);
    for (_OUTBOX* box = found.head; box != nullptr;) {
        _OUTBOX* next = box->next;
        bool drop;
        // A component that spans the full width is judged by the left edge tests alone.
        if (rect.TouchesLeft(box))
            drop = TBF_IsLeftEdgePiece(image, rect, box, area.width, area.height);
        else if (rect.TouchesRight(box))
            drop = TBF_IsRightEdgePiece(image, rect, box, area.width, area.height);
        else
            drop = false;
        // Top and bottom residue is recognised by flatness only: y1 = 50 and y2 = 54, five rows,
        // is still dropped, six rows are kept.
        if (!drop && box->y2 - box->y1 <= kCellFlatPieceDots && (rect.TouchesTop(box) || rect.TouchesBottom(box)))
            drop = true;
        if (!drop) kept.Append(box);
        box = next;
    }
    return kept;
}

// Relinks the nodes it is given, so the caller must go on with the returned list and not with its
// own copy. Dropped components are merely unlinked.
CellBoxList TBF_DropOddBoxes(CellBoxList list) {
    CellBoxList kept;
    for (_OUTBOX* box = list.head; box != nullptr;) {
        _OUTBOX* next = box->next;
        if (!IsOddBox(box)) kept.Append(box);
        box = next;
    }
    return kept;
}

CellBoxList TBF_DropAloneLineBoxes(const ZOK_TABLECTL* table, const ZOK_Cell* cell, CellBoxList list) {
    if (table == nullptr || cell == nullptr || table->aloneline == nullptr) return list;
    const int count = std::clamp<int>(table->alonelinenum, 0, kTableAloneLinesMax);
    for (int i = 0; i < count; ++i) {
        const ZOK_AloneLine& line = table->aloneline[i];
        // The norm_ coordinates are compared with the cell's grid box directly, without the table
        // origin; merely touching counts as overlap.
        const bool overlaps = cell->x + cell->width >= line.norm_x1 && cell->y + cell->height >= line.norm_y1 &&
                              line.norm_x2 >= cell->x && line.norm_y2 >= cell->y;
        const bool longLine = line.norm_x2 - line.norm_x1 >= kAloneLineMinLength ||
                              line.norm_y2 - line.norm_y1 >= kAloneLineMinLength;
        if (!overlaps || !longLine) continue;
        const int t = (line.width + 1) / 2 + kAloneLineMargin;
        // The boxes are in page dots, so the table origin is added to the line's own end points. A
        // line from y = 40 to y = 44 with width 3 has t = 4 and covers rows 36 to 48 below y0.
        const int left = std::min(line.x1, line.x2) + table->x0 - t;
        const int right = std::max(line.x1, line.x2) + table->x0 + t;
        const int top = std::min(line.y1, line.y2) + table->y0 - t;
        const int bottom = std::max(line.y1, line.y2) + table->y0 + t;
        CellBoxList kept;
        for (_OUTBOX* box = list.head; box != nullptr;) {
            _OUTBOX* next = box->next;
            // The component has to lie wholly inside the band, so a character that the line only
            // crosses is kept.
            const bool inside = box->x1 >= left && box->x2 <= right && box->y1 >= top && box->y2 <= bottom;
            if (!inside) kept.Append(box);
            box = next;
        }
        // The next stray line filters what this one has left.
        list = kept;
    }
    return list;
}

void ZOK2TBF_LabelOneCell(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell) {
    LabelCell(table, image, cell, true);
}

void ZOKTBF_LabelOneCellForForm(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell) {
    LabelCell(table, image, cell, false);
}
