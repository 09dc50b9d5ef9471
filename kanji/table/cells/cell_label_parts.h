// The pieces of cell labelling shared by its files: one list of labelled
// components, the labelled rectangle with its edge tests, the labelling of
// a rectangle clipped to the image, the border filters and the inner area
// of a cell. The strip labellers (cell_strips.cpp) and the entry
// (cell_label.cpp) stand on them.
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"
#include "kanji/table/structure/table_records.h"
#include "platform/basis/records/zok_records.h"

constexpr int kCellThinPieceDots = 5;     // a piece thinner than this along a border is rule residue
constexpr int kCellFlatPieceDots = 4;     // whole cells: a piece at most this high on the top/bottom row
constexpr int kFaintQuadrantLimitMax = 50;  // dots: components this large are never faint
constexpr int kFaintInkPercent = 5;       // a quarter with less ink than this is faint

// A singly linked list of components with its tail.
struct CellBoxList {
    _OUTBOX* head = nullptr;
    _OUTBOX* tail = nullptr;
    void Append(_OUTBOX* box);
    void AppendList(const CellBoxList& other);
    bool Empty() const { return head == nullptr; }
};

// A labelled rectangle in page dots (inclusive edges).
struct CellRect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left || bottom < top; }
    bool TouchesLeft(const _OUTBOX* b) const { return b->x1 <= left; }
    bool TouchesRight(const _OUTBOX* b) const { return b->x2 >= right; }
    bool TouchesTop(const _OUTBOX* b) const { return b->y1 <= top; }
    bool TouchesBottom(const _OUTBOX* b) const { return b->y2 >= bottom; }
};

// The inner area of a cell in page dots (origin and size; the size may be
// zero or negative for a narrow cell with thick borders).
struct CellInnerArea {
    int left = 0, top = 0, width = 0, height = 0;
};
CellInnerArea TBF_CellInnerArea(const ZOK_TABLECTL* table, const ZOK_Cell* cell);

// Labels (x, y, width, height) clipped to the image; *rect gets the clipped
// rectangle (empty when nothing is left). The components as a list.
CellBoxList TBF_LabelClippedRect(const ZOK_IMAGE* image, int x, int y, int width, int height, CellRect* rect);

// Black dots x 100 / area of the region, clipped to the image; 0 when empty.
int TBF_InkPercent(const ZOK_IMAGE* image, int x, int y, int width, int height);
bool TBF_IsFaintQuadrantBR(const ZOK_IMAGE* image, const _OUTBOX* box, int a, int b);
bool TBF_IsFaintQuadrantTR(const ZOK_IMAGE* image, const _OUTBOX* box, int a, int b);
bool TBF_IsFaintQuadrantBL(const ZOK_IMAGE* image, const _OUTBOX* box, int a, int b);
bool TBF_IsFaintQuadrantTL(const ZOK_IMAGE* image, const _OUTBOX* box, int a, int b);

// The edge filters: true when the component is a corner piece of that
// border (to be dropped). a and b are the extents for the faint tests.
bool TBF_IsLeftEdgePiece(const ZOK_IMAGE* image, const CellRect& rect, const _OUTBOX* box, int a, int b);
bool TBF_IsRightEdgePiece(const ZOK_IMAGE* image, const CellRect& rect, const _OUTBOX* box, int a, int b);
bool TBF_IsTopEdgePiece(const ZOK_IMAGE* image, const CellRect& rect, const _OUTBOX* box, int a, int b);
bool TBF_IsBottomEdgePiece(const ZOK_IMAGE* image, const CellRect& rect, const _OUTBOX* box, int a, int b);

// The three ways of labelling a cell (n strips for the last two).
CellBoxList TBF_LabelCellWhole(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, const ZOK_Cell* cell);
CellBoxList TBF_LabelCellColumns(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, const ZOK_Cell* cell, int n);
CellBoxList TBF_LabelCellRows(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, const ZOK_Cell* cell, int n);

// The filters of the entry.
CellBoxList TBF_DropOddBoxes(CellBoxList list);
CellBoxList TBF_DropAloneLineBoxes(const ZOK_TABLECTL* table, const ZOK_Cell* cell, CellBoxList list);
