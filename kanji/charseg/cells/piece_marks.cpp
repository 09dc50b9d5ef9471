// Marks of the boxes of a line piece: small marks beside the line (through
// the small-mark tests of the box geometry, with limit records placed at the
// middle of the piece moved by the skew), the half-pitch cells of wide
// boxes, size matches, and the units of boxes that belong together, where
// long runs of small boxes (dotted leaders) are cut into units of two or
// three boxes.
#include <cstdint>

#include "kanji/charseg/cells/box_axes.h"
#include "kanji/charseg/cells/piece_cells.h"
#include "kanji/common/setup/category_services.h"

namespace {
constexpr int kMarkWidthDivisor = 3;   // mark limits: lineSize / 3 along x
constexpr int kMarkHeightDivisor = 2;  // and lineSize / 2 along y
// A box counts as wide only when its length exceeds 125 % of its thickness, taken in whole dots.
constexpr int kWideThicknessPercent = 125;
constexpr int kSizeMatchLow = 86;
constexpr int kSizeMatchHigh = 114;
constexpr int kSmallDivisor = 4;     // small boxes of a run: under lineSize / 4
constexpr int kSmallRunLongest = 5;  // more small boxes in a row than this are a run
constexpr int kUnitBoxesMax = 3;
// Indices into CategoryEnable; one enabled entry is enough for cut runs to carry the dot mark.
constexpr int kDotCategories[] = {3, 4, 34, 35};

// With an even thickness the result is the lower of the two middle dots: 10 to 29 gives 29 - 20 /
// 2 = 19.
int MiddleAcross(const csLine* piece) {
    const int thickness = piece->curEnd - piece->curStart + 1;
    return piece->curEnd - thickness / 2;
}

bool DotCategoryEnabled() {
    if (!CategoryEnable) return false;
    for (int c : kDotCategories) {
        if (CategoryEnable[c]) return true;
    }
    return false;
}

// Only the positions change here; the size limits must already stand from CsResetMarkRecords. Each
// position is worked out afresh from the piece's middle, so the skew offsets of successive boxes
// don't add up.
void PlaceWindows(const csLine* piece, int along, int origin, int slope, CsMarkRecords* records, int group,
                  int alone) {
    if (!piece || !records) return;
    const int16_t pos = static_cast<int16_t>(MiddleAcross(piece) + SkewOffset(along, origin, slope));
    records->record[group].pos = pos;
    records->record[alone].pos = pos;
}

template <class Axes>
int CountWideCells(_BSBOX* box, int half) {
    if (!box || half <= 0) return 0;
    const int w = Axes::Length(box);
    const int h = Axes::Thickness(box);
    // Rounds the length to the nearest count of half-pitch cells: with half = 10, a length of 34
    // gives 39 / 10 = 3 and 35 gives 4.
    const int n = (half / 2 + w) / half;
    // For a length of 34, a thickness of 27 passes (27 * 125 / 100 = 33) and 28 fails (35).
    if (n < kWideCellsMin || n > kWideCellsMax || h * kWideThicknessPercent / 100 >= w) return 0;
    // The limit of 15 keeps the count within four bits. Since it is OR-ed in, the box must not
    // already hold another count: 3 over 4 would read as 7.
    box->flags |= static_cast<uint16_t>(n);
    return n;
}

// The reference must not be 0. The percentage is truncated, so anything below 115 % still matches:
// 229 against 200 gives 114.
bool InMatchRange(int size, int reference) {
    const int percent = size * 100 / reference;
    return percent >= kSizeMatchLow && percent <= kSizeMatchHigh;
}

bool IsSmall(const _BSBOX* b, int q) { return (b->x2 - b->x1 + 1) < q && (b->y2 - b->y1 + 1) < q; }

int Span(const _BSBOX* a, const _BSBOX* b, int code) {
    return CsIsHorizontalLayout(code) ? GetSpanWidth(a, b) : GetSpanHeight(a, b);
}

// Cuts the small boxes from..last into units within lineSize of their
// first box, of at most three boxes.
void CutSmallRun(_BSBOX* from, const _BSBOX* last, int lineSize, int code, bool dots) {
    _BSBOX* unit = from;
    while (unit) {
        _BSBOX* end = unit;
        int count = 1;
        // Each span is measured from the unit's first box, not from its neighbour. The test
        // against last keeps a unit from reaching into the larger boxes behind the run.
        while (count < kUnitBoxesMax && end != last && end->next && Span(unit, end->next, code) <= lineSize) {
            end = end->next;
            ++count;
        }
        // A box left over alone gets no marks, such as the seventh of seven closely set boxes cut
        // 3 + 3 + 1.
        if (count >= 2) {
            unit->flags |= kBoxUnitFirst;
            if (dots) unit->flags |= kBoxDotRun;
            end->flags |= kBoxUnitLast;
        }
        if (end == last) break;
        unit = end->next;
    }
}
}  // namespace

void CsResetMarkRecords(const csLine* piece, CsMarkRecords* records) {
    if (!piece || !records) return;
    for (CsMarkLimits& r : records->record) {
        r.pos = static_cast<int16_t>(MiddleAcross(piece));
        r.maxWidth = static_cast<int16_t>(piece->lineSize / kMarkWidthDivisor);
        r.maxHeight = static_cast<int16_t>(piece->lineSize / kMarkHeightDivisor);
    }
}

void CsPlaceMarkWindowsH(const csLine* piece, const _BSBOX* box, int origin, int slope, CsMarkRecords* records) {
    if (!box) return;
    PlaceWindows(piece, box->x1, origin, slope, records, kMarkGroupH, kMarkAloneH);
}

void CsPlaceMarkWindowsV(const csLine* piece, const _BSBOX* box, int origin, int slope, CsMarkRecords* records) {
    if (!box) return;
    PlaceWindows(piece, box->y1, origin, slope, records, kMarkGroupV, kMarkAloneV);
}

// The group test goes first and a box gets at most one of the two marks. The choice matters later:
// the pitch sums skip the gap that follows a group-marked box.
void CsMarkSmallBoxH(_BSBOX* box, const _BSBOX* prev, const CsMarkRecords* records) {
    if (!box || !records) return;
    if (TestSmallMarkGroupH(box, &records->record[kMarkGroupH]))
        box->flags |= kBoxGroupMark;
    else if (TestSmallMarkAloneH(box, prev, &records->record[kMarkAloneH]))
        box->flags |= kBoxAloneMark;
}

void CsMarkSmallBoxV(_BSBOX* box, const _BSBOX* prev, const CsMarkRecords* records) {
    if (!box || !records) return;
    if (TestSmallMarkGroupV(box, &records->record[kMarkGroupV]))
        box->flags |= kBoxGroupMark;
    else if (TestSmallMarkAloneV(box, prev, &records->record[kMarkAloneV]))
        box->flags |= kBoxAloneMark;
}

int CsCountWideBoxCellsH(_BSBOX* box, int half) { return CountWideCells<CsAlongX>(box, half); }
int CsCountWideBoxCellsV(_BSBOX* box, int half) { return CountWideCells<CsAlongY>(box, half); }

// Both sides are tested whatever the direction; CsPredictNextBoxH later reads the height match and
// CsPredictNextBoxV the width match.
void CsMarkSizeMatch(_BSBOX* box, int cw, int ch) {
    if (!box || cw == 0 || ch == 0) return;
    if (InMatchRange(box->x2 - box->x1 + 1, cw)) box->flags |= kBoxSizeMatchB;
    if (InMatchRange(box->y2 - box->y1 + 1, ch)) box->flags |= kBoxSizeMatchA;
}

int CsMarkBox(const csLine* piece, _BSBOX* box, const _BSBOX* prev, int half, int origin, int slope,
              CsMarkRecords* records, int code) {
    if (!piece || !box || !records || !CsIsDirectionCode(code)) return 0;
    int cells;
    if (CsIsHorizontalLayout(code)) {
        // The windows have to be placed before the small-mark test, which is handed the records
        // they are written to.
        CsPlaceMarkWindowsH(piece, box, origin, slope, records);
        CsMarkSmallBoxH(box, prev, records);
        cells = CsCountWideBoxCellsH(box, half);
    } else {
        CsPlaceMarkWindowsV(piece, box, origin, slope, records);
        CsMarkSmallBoxV(box, prev, records);
        cells = CsCountWideBoxCellsV(box, half);
    }
    CsMarkSizeMatch(box, piece->charWidth, piece->charHeight);
    return cells;
}

// The walk takes a whole stretch of small boxes, or one larger box, per step. segStart is the
// first box since the last cut run, and prevEnd the box just before cur.
int CsMarkSmallRuns(const csLine* piece, _BSBOX* first, const _BSBOX* stop, int code) {
    if (!piece || !first || first == stop) return 0;
    const int q = piece->lineSize / kSmallDivisor;
    const bool dots = DotCategoryEnabled();
    _BSBOX* segStart = first;
    _BSBOX* prevEnd = nullptr;
    _BSBOX* lastBefore = first;  // the last box before stop
    bool found = false;
    for (_BSBOX* cur = first; cur && cur != stop;) {
        int count = 0;
        _BSBOX* lastSmall = nullptr;
        for (_BSBOX* b = cur; b && b != stop && IsSmall(b, q); b = b->next) {
            ++count;
            lastSmall = b;
        }
        if (count > kSmallRunLongest) {
            // The boxes gathered ahead of the run become a unit of their own, unless there is only
            // one or none.
            if (prevEnd && prevEnd != segStart) {
                segStart->flags |= kBoxUnitFirst;
                prevEnd->flags |= kBoxUnitLast;
            }
            CutSmallRun(cur, lastSmall, piece->lineSize, code, dots);
            segStart = lastSmall->next;
            found = true;
        }
        // A larger box leaves lastSmall null and is stepped over by itself, so the walk moves on
        // in either case.
        prevEnd = lastSmall ? lastSmall : cur;
        lastBefore = prevEnd;
        cur = prevEnd->next;
    }
    // With 1 the caller keeps the cuts as they are; only after 0 does it weigh the cell and
    // wide-box limits and perhaps undo the single unit.
    if (found) return 1;
    if (first != lastBefore) {
        first->flags |= kBoxUnitFirst;
        lastBefore->flags |= kBoxUnitLast;
    }
    return 0;
}

// Small marks and size matches survive, as only the unit bits and the cell counts are masked out.
// When first and last are the same box, its cell count stays too.
void CsClearRunMarks(_BSBOX* first, _BSBOX* last) {
    if (!first || !last) return;
    first->flags &= static_cast<uint16_t>(~kBoxUnitFirst);
    last->flags &= static_cast<uint16_t>(~kBoxUnitLast);
    for (_BSBOX* b = first; b && b != last; b = b->next) b->flags &= static_cast<uint16_t>(~kBoxCellCountMask);
}
