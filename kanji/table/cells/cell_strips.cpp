// Cell labelling in strips. A long cell on a skewed page is cut into
// strips across its length (columns side by side, or rows one below the
// other); each strip's other two edges follow the skewed border lines,
// interpolated between the cell's inner corners, so that no strip reaches
// into a border. Components are sorted per strip into those touching the
// seam behind, those inside, and those touching the seam ahead; at each
// seam the pieces of both sides that overlap are joined into one box and
// labelled again, so a character cut by a seam comes back whole. Columns
// and rows are one routine over an axis: "along" runs across the strips
// (x for columns), "across" along them.
#include <algorithm>

#include "kanji/table/cells/cell_label_parts.h"

namespace {

// Which coordinate the strips advance along.
struct StripAxis {
    bool rows;  // false: columns (strips advance along x)
    int Lo(const _OUTBOX* b) const { return rows ? b->y1 : b->x1; }  // along
    int Hi(const _OUTBOX* b) const { return rows ? b->y2 : b->x2; }
    int CLo(const _OUTBOX* b) const { return rows ? b->x1 : b->y1; }  // across
    int CHi(const _OUTBOX* b) const { return rows ? b->x2 : b->y2; }
    void Set(_OUTBOX* b, int lo, int hi, int clo, int chi) const {
        if (rows) {
            b->y1 = static_cast<int16_t>(lo), b->y2 = static_cast<int16_t>(hi);
            b->x1 = static_cast<int16_t>(clo), b->x2 = static_cast<int16_t>(chi);
        } else {
            b->x1 = static_cast<int16_t>(lo), b->x2 = static_cast<int16_t>(hi);
            b->y1 = static_cast<int16_t>(clo), b->y2 = static_cast<int16_t>(chi);
        }
    }
    int RectLo(const CellRect& r) const { return rows ? r.top : r.left; }
    int RectHi(const CellRect& r) const { return rows ? r.bottom : r.right; }
    int RectCLo(const CellRect& r) const { return rows ? r.left : r.top; }
    int RectCHi(const CellRect& r) const { return rows ? r.right : r.bottom; }
};

// The components of one strip, sorted.
struct StripLists {
    CellBoxList behind;  // touching the seam behind (or the first strip's outer edge)
    CellBoxList inside;
    CellBoxList ahead;   // reaching the strip's last column (row)
};

// Orders a list by the across start, stable (the exchange passes of a
// bubble sort give the same order).
CellBoxList SortAcross(const StripAxis& axis, CellBoxList list) {
    CellBoxList sorted;
    for (_OUTBOX* box = list.head; box != nullptr;) {
        _OUTBOX* next = box->next;
        box->next = nullptr;
        if (sorted.head == nullptr || axis.CLo(box) < axis.CLo(sorted.head)) {
            box->next = sorted.head;
            sorted.head = box;
            if (sorted.tail == nullptr) sorted.tail = box;
        } else {
            _OUTBOX* at = sorted.head;
            while (at->next != nullptr && axis.CLo(at->next) <= axis.CLo(box)) at = at->next;
            box->next = at->next;
            at->next = box;
            if (box->next == nullptr) sorted.tail = box;
        }
        box = next;
    }
    return sorted;
}

bool OverlapAcross(const StripAxis& axis, const _OUTBOX* a, const _OUTBOX* b) {
    return axis.CLo(a) <= axis.CHi(b) && axis.CLo(b) <= axis.CHi(a);
}

// Joins the pieces behind a seam (a, ending at the seam) with those ahead
// of it (b); the records of a and b serve as the merged boxes.
CellBoxList JoinOnAxis(const StripAxis& axis, const ZOK_IMAGE* image, CellBoxList a, CellBoxList b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int seam = axis.Hi(a.head);
    a = SortAcross(axis, a);
    b = SortAcross(axis, b);
    // Merge in across order: overlapping pairs become one box.
    CellBoxList boxes;
    _OUTBOX* pa = a.head;
    _OUTBOX* pb = b.head;
    while (pa != nullptr || pb != nullptr) {
        if (pa != nullptr && pb != nullptr && OverlapAcross(axis, pa, pb)) {
            _OUTBOX* na = pa->next;
            _OUTBOX* nb = pb->next;
            axis.Set(pa, axis.Lo(pa), axis.Hi(pb), std::min(axis.CLo(pa), axis.CLo(pb)),
                     std::max(axis.CHi(pa), axis.CHi(pb)));
            boxes.Append(pa);
            pa = na, pb = nb;
        } else if (pb == nullptr || (pa != nullptr && axis.CLo(pa) <= axis.CLo(pb))) {
            _OUTBOX* na = pa->next;
            boxes.Append(pa);
            pa = na;
        } else {
            _OUTBOX* nb = pb->next;
            boxes.Append(pb);
            pb = nb;
        }
    }
    // Unite consecutive boxes that overlap across the strips.
    CellBoxList united;
    for (_OUTBOX* box = boxes.head; box != nullptr;) {
        _OUTBOX* next = box->next;
        _OUTBOX* last = united.tail;
        if (last != nullptr && OverlapAcross(axis, last, box)) {
            axis.Set(last, std::min(axis.Lo(last), axis.Lo(box)), std::max(axis.Hi(last), axis.Hi(box)),
                     std::min(axis.CLo(last), axis.CLo(box)), std::max(axis.CHi(last), axis.CHi(box)));
        } else {
            united.Append(box);
        }
        box = next;
    }
    // Label each box again; keep what reaches the seam.
    CellBoxList joined;
    for (_OUTBOX* box = united.head; box != nullptr; box = box->next) {
        CellBoxList found = TBF_LabelClippedRect(image, box->x1, box->y1, box->x2 - box->x1 + 1,
                                                 box->y2 - box->y1 + 1, nullptr);
        for (_OUTBOX* f = found.head; f != nullptr;) {
            _OUTBOX* next = f->next;
            if (axis.Lo(f) <= seam + 1 && axis.Hi(f) >= seam) joined.Append(f);
            f = next;
        }
    }
    return joined;
}

// Labels one strip and sorts its components (thin border pieces dropped).
StripLists LabelOnAxis(const StripAxis& axis, const ZOK_IMAGE* image, int along, int alongSize, int across,
                       int acrossSize, CellRect* rect) {
    StripLists lists;
    CellBoxList found;
    if (axis.rows)
        found = TBF_LabelClippedRect(image, across, along, acrossSize, alongSize, rect);
    else
        found = TBF_LabelClippedRect(image, along, across, alongSize, acrossSize, rect);
    for (_OUTBOX* box = found.head; box != nullptr;) {
        _OUTBOX* next = box->next;
        const bool thin = axis.CHi(box) - axis.CLo(box) < kCellThinPieceDots;
        const bool touchesLow = axis.CLo(box) <= axis.RectCLo(*rect);
        const bool touchesHigh = axis.CHi(box) >= axis.RectCHi(*rect);
        if (thin && (touchesLow || touchesHigh)) {
            // a piece of the border the strip runs along
        } else if (axis.Lo(box) <= axis.RectLo(*rect)) {
            lists.behind.Append(box);
        } else if (axis.Hi(box) < axis.RectHi(*rect)) {
            lists.inside.Append(box);
        } else {
            lists.ahead.Append(box);
        }
        box = next;
    }
    return lists;
}

// A column strip (x, width) between the rows y and y + height - 1: left
// list, inside list, right list.
StripLists TBF_LabelColumnStrip(const ZOK_IMAGE* image, int x, int width, int y, int height, CellRect* rect) {
    return LabelOnAxis(StripAxis{false}, image, x, width, y, height, rect);
}
// A row strip (y, height) between the columns x and x + width - 1: top,
// inside and bottom lists.
StripLists TBF_LabelRowStrip(const ZOK_IMAGE* image, int y, int height, int x, int width, CellRect* rect) {
    return LabelOnAxis(StripAxis{true}, image, y, height, x, width, rect);
}
// Left pieces ending at a vertical seam joined with the right pieces.
CellBoxList TBF_JoinColumnStripBoxes(const ZOK_IMAGE* image, CellBoxList left, CellBoxList right) {
    return JoinOnAxis(StripAxis{false}, image, left, right);
}
// Upper pieces ending at a horizontal seam joined with the lower pieces.
CellBoxList TBF_JoinRowStripBoxes(const ZOK_IMAGE* image, CellBoxList upper, CellBoxList lower) {
    return JoinOnAxis(StripAxis{true}, image, upper, lower);
}

// The first strip's outer-edge filter (left or top) and the last strip's
// (right or bottom).
CellBoxList FilterEdge(const StripAxis& axis, const ZOK_IMAGE* image, const CellRect& rect, CellBoxList list,
                       int extent, bool lowEdge) {
    CellBoxList kept;
    for (_OUTBOX* box = list.head; box != nullptr;) {
        _OUTBOX* next = box->next;
        bool drop;
        if (axis.rows)
            drop = lowEdge ? TBF_IsTopEdgePiece(image, rect, box, extent, extent)
                           : TBF_IsBottomEdgePiece(image, rect, box, extent, extent);
        else
            drop = lowEdge ? TBF_IsLeftEdgePiece(image, rect, box, extent, extent)
                           : TBF_IsRightEdgePiece(image, rect, box, extent, extent);
        if (!drop) kept.Append(box);
        box = next;
    }
    return kept;
}

// A border's across position at an along offset, interpolated between the
// corner values at offset 0 and offset `extent` (integer division).
int BorderAt(int start, int end, int offset, int extent) { return start - offset * (start - end) / extent; }

CellBoxList LabelInStrips(const StripAxis& axis, const ZOK_TABLECTL* table, const ZOK_IMAGE* image,
                          const ZOK_Cell* cell, int n) {
    CellBoxList result;
    if (table == nullptr || image == nullptr || cell == nullptr || n < 1) return result;
    const CellInnerArea area = TBF_CellInnerArea(table, cell);
    if (area.width <= 0 || area.height <= 0) return result;
    const int16_t* c = cell->corner;
    const int extent = axis.rows ? area.height : area.width;
    const int start = axis.rows ? area.top : area.left;
    const int origin = axis.rows ? table->x0 : table->y0;
    // Corner values of the two borders the strips run between: low border
    // (top for columns, left for rows) and high border, at offsets 0 and extent.
    const int low0 = axis.rows ? c[0] : c[1], low1 = axis.rows ? c[4] : c[3];
    const int high0 = axis.rows ? c[2] : c[5], high1 = axis.rows ? c[6] : c[7];
    // Strips of equal size that never pass the inner area.
    const int size = (extent + n - 1) / n;
    const int strips = (extent + size - 1) / size;
    CellBoxList carried;  // pieces reaching the seam ahead of the strip just done
    for (int i = 0; i < strips; ++i) {
        const int offset = i * size;
        const int length = std::min(size, extent - offset);
        const int lowBorder = std::max(BorderAt(low0, low1, offset, extent),
                                       BorderAt(low0, low1, offset + length, extent));
        const int highBorder = std::min(BorderAt(high0, high1, offset, extent),
                                        BorderAt(high0, high1, offset + length, extent));
        const int lastAlong = start + offset + length - 1;
        CellRect rect;
        const int across = lowBorder + origin + 1, acrossSize = highBorder - lowBorder - 2;
        StripLists lists = axis.rows ? TBF_LabelRowStrip(image, start + offset, length, across, acrossSize, &rect)
                                     : TBF_LabelColumnStrip(image, start + offset, length, across, acrossSize, &rect);
        CellBoxList ahead;
        // What reaches the seam ahead waits for it; the rest is this strip's.
        const auto splitAtSeam = [&](const CellBoxList& list) {
            for (_OUTBOX* box = list.head; box != nullptr;) {
                _OUTBOX* next = box->next;
                if (axis.Hi(box) >= lastAlong)
                    ahead.Append(box);
                else
                    result.Append(box);
                box = next;
            }
        };
        if (i == 0) {
            // The outer edge: corner pieces of that border go; what reaches
            // the seam ahead waits for it.
            splitAtSeam(FilterEdge(axis, image, rect, lists.behind, extent, true));
            result.AppendList(lists.inside);
        } else {
            result.AppendList(lists.inside);
            CellBoxList joined = axis.rows ? TBF_JoinRowStripBoxes(image, carried, lists.behind)
                                           : TBF_JoinColumnStripBoxes(image, carried, lists.behind);
            splitAtSeam(joined);
        }
        ahead.AppendList(lists.ahead);
        carried = ahead;
        if (i == strips - 1) {
            if (rect.Empty()) {
                result.AppendList(carried);
            } else {
                result.AppendList(FilterEdge(axis, image, rect, carried, extent, false));
            }
        }
    }
    return result;
}

}  // namespace

CellBoxList TBF_LabelCellColumns(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, const ZOK_Cell* cell, int n) {
    return LabelInStrips(StripAxis{false}, table, image, cell, n);
}

CellBoxList TBF_LabelCellRows(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, const ZOK_Cell* cell, int n) {
    return LabelInStrips(StripAxis{true}, table, image, cell, n);
}
