// The stroke tests of rule-stroke removal: does a box hold a rule along its
// bottom (horizontal text) or its right side (vertical text)?
//
// A box qualifies when a row of its bottom quarter (a column of its right
// quarter) is more than 94 % black. The bottom quarter's rows (the right
// quarter's columns) are then measured in blocks (rule_hist.h), and a
// stroke is traced from the first fully black block to the last one,
// stepping to a neighbouring row (column) where needed; it must cover at
// least 91 % of the blocks across the box.
#include "kanji/charseg/rules/rule_hist.h"
#include "kanji/charseg/rules/rule_strokes.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/imagelib/image/byte_tables.h"

namespace {

constexpr int kPercent = 100;
constexpr int kSolidPercent = 94;   // a row (column) above this is solid
constexpr int kCoverPercent = 91;   // least share of the box a stroke covers
constexpr int kQuarterNum = 3;
constexpr int kQuarterDen = 4;
constexpr int kNearEdge = 1;        // a stroke starts at most this far from the edge

bool Full(int row, int column) { return csRuleHist[row][column] == kRuleBlockPercentFull; }

// Traces along the index "along" from start to end over fully black cells,
// the cross index moving by one where needed; the number of cells traced.
// cell(along, cross) reads the histogram, crossLast bounds the cross index.
template <typename Cell>
int Trace(int start, int end, int cross, int crossLast, Cell cell) {
    int traced = 0;
    for (int a = start; a <= end; ++a) {
        if (!cell(a, cross)) {
            if (cross > 0 && cell(a, cross - 1)) --cross;
            else if (cross < crossLast && cell(a, cross + 1)) ++cross;
            else break;
        }
        ++traced;
    }
    return traced;
}

// The first and last position along the box holding a fully black block,
// each with the cross index of its block nearest the edge; false when no
// block is fully black.
template <typename Cell>
bool FullEnds(int alongLast, int crossLast, Cell cell, int* first, int* firstCross, int* last, int* lastCross) {
    *first = -1;
    for (int a = 0; a <= alongLast; ++a)
        for (int c = 0; c <= crossLast; ++c) {
            if (!cell(a, c)) continue;
            if (*first < 0) {
                *first = a;
                *firstCross = c;
            }
            *last = a;
            *lastCross = c;
            break;
        }
    return *first >= 0;
}

template <typename Cell>
int TooShort(int alongLast, int crossLast, Cell cell) {
    int first = -1, firstCross = 0, last = -1, lastCross = 0;
    if (!FullEnds(alongLast, crossLast, cell, &first, &firstCross, &last, &lastCross)) return kNoRule;
    if (firstCross > kNearEdge && lastCross > kNearEdge) return kNoRule;
    const int traced = Trace(first, last, firstCross, crossLast, cell);
    if (alongLast == 0 || traced * kPercent < kCoverPercent * alongLast) return kNoRule;
    return kRuleFound;
}

bool SolidBottomRow(const _BSBOX* box, const ZOK_IMAGE* image, int width, int height) {
    for (int r = height * kQuarterNum / kQuarterDen; r < height; ++r)
        if (CsRowDots(image, box->y1 + r, box->x1, box->x2) * kPercent / width > kSolidPercent) return true;
    return false;
}

bool SolidRightColumn(const _BSBOX* box, const ZOK_IMAGE* image, int width, int height) {
    for (int c = width * kQuarterNum / kQuarterDen; c < width; ++c)
        if (CsColumnDots(image, box->x1 + c, box->y1, box->y2) * kPercent / height > kSolidPercent) return true;
    return false;
}

bool Usable(const _BSBOX* box, const ZOK_IMAGE* image) {
    return box != nullptr && image != nullptr && image->data != nullptr && box->x1 >= 0 && box->y1 >= 0 &&
           box->x1 <= box->x2 && box->y1 <= box->y2 && box->x2 < image->width && box->y2 < image->height;
}

}  // namespace

int CsFindRuleH(const _BSBOX* box, const ZOK_IMAGE* image) {
    if (!Usable(box, image)) return kNoRule;
    const int width = box->x2 - box->x1 + 1;
    const int height = box->y2 - box->y1 + 1;
    if (!SolidBottomRow(box, image, width, height)) return kNoRule;
    histBlock = height <= kRuleSmallBlockSide ? height : height / kQuarterDen;
    const int rows = (box->y2 - box->y1) / kQuarterDen + 1;
    if (rows > kRuleHistSide) return kNoRule;
    for (int r = 0; r < rows; ++r)
        if (CsRowBlockPercents(box, image, r) < 0) return kNoRule;
    histGyou = rows - 1;
    // Along the columns, across the rows counted from the bottom.
    return TooShort(histRetsu, histGyou, [](int column, int row) { return Full(row, column); });
}

int CsFindRuleV(const _BSBOX* box, const ZOK_IMAGE* image) {
    if (!Usable(box, image)) return kNoRule;
    const int width = box->x2 - box->x1 + 1;
    const int height = box->y2 - box->y1 + 1;
    if (!SolidRightColumn(box, image, width, height)) return kNoRule;
    histBlock = height <= kRuleSmallBlockSide ? height : kRuleVerticalBlock;
    const int blocks = CsRuleBlockCount(height, histBlock);
    // The right quarter of the box's bytes, from a whole byte on.
    const int firstByte = box->x1 / kBitsPerByte;
    const int lastByte = box->x2 / kBitsPerByte;
    const int startByte = lastByte - (lastByte - firstByte + 1) / kQuarterDen;
    const int startX = startByte * kBitsPerByte > box->x1 ? startByte * kBitsPerByte : box->x1;
    const int columns = box->x2 - startX + 1;
    if (blocks > kRuleHistSide || columns > kRuleHistSide) return kNoRule;
    histGyou = blocks - 1;
    histRetsu = columns - 1;
    for (int c = 0; c < columns; ++c) CsColumnBlockPercents(box, image, c);
    // Along the row blocks, across the columns counted from the right.
    return TooShort(histGyou, histRetsu, [](int row, int column) { return Full(row, column); });
}
