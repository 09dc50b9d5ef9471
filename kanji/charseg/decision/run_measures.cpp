// Measures of one or two runs of boxes of the current piece, as the merge
// step weighs them: the length of the character before the run (the
// candidate that ends just before it), the gaps and lengths along the line
// round the run, and the largest gap inside a run against the line's
// typical gap. Lengths and gaps are along the reading direction.
#include <algorithm>

#include "kanji/charseg/cells/pitch_estimate.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_geometry.h"

namespace {

constexpr int kPercent = 100;

// Along-line geometry of one direction.
struct Along {
    // Both gap functions take the earlier box first and the later one second, so callers pass i
    // before i + 1.
    int (*gap)(const _BSBOX*, const _BSBOX*);
    int (*start)(const _BSBOX*);
    int (*end)(const _BSBOX*);
    // Candidates hold a rectangle with its extent stored, so this length needs no + 1, unlike one
    // taken from box edges.
    int (*rectLength)(const ZOK_RECT&);
};

const Along kAlongH = {GetGapH, [](const _BSBOX* b) { return int(b->x1); }, [](const _BSBOX* b) { return int(b->x2); },
                       [](const ZOK_RECT& r) { return int(r.width); }};
const Along kAlongV = {GetGapV, [](const _BSBOX* b) { return int(b->y1); }, [](const _BSBOX* b) { return int(b->y2); },
                       [](const ZOK_RECT& r) { return int(r.height); }};

// The length of the candidate that ends just before box s, -1 without one.
int16_t PreviousLength(const Along& a, int s) {
    // The slot at s is empty when no candidate ends just before that box; the result is then
    // kNotMeasured, as it is without the array.
    if (!lastCharBox || s < 0 || !lastCharBox[s]) return kNotMeasured;
    return static_cast<int16_t>(a.rectLength(lastCharBox[s]->rect));
}

int16_t GapBetween(const Along& a, _BSBOX** boxes, int n, int i) {
    // Callers pass s - 1 and e unchecked: at the piece's first box i is -1, at its last i + 1
    // equals n, and both give kNotMeasured.
    if (i < 0 || i + 1 >= n) return kNotMeasured;
    return static_cast<int16_t>(a.gap(boxes[i], boxes[i + 1]));
}

int16_t Span(const Along& a, _BSBOX** boxes, int first, int last) {
    // Edges are inclusive, hence the + 1: a start of 10 and an end of 29 give 20. Only the two
    // outer boxes are read, so the boxes must be in reading order.
    return static_cast<int16_t>(a.end(boxes[last]) - a.start(boxes[first]) + 1);
}

void DropWideGap(int16_t* gap, int limit) {
    // A gap equal to the limit is dropped too: with limit 40, 39 stays and 40 goes. A gap already
    // kNotMeasured comes out the same either way.
    if (*gap >= limit) *gap = kNotMeasured;
}

// Checks the indices only; the boxes from s to e must be present, because Span reads through them
// directly.
bool ValidRun(_BSBOX** boxes, int n, int s, int e) { return boxes && s >= 0 && s <= e && e < n; }

void RunMeasures(const Along& a, const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int f, int limit,
                 int16_t* out) {
    if (!out) return;
    // Filled before the arguments are checked, so a rejected run still leaves every slot defined.
    std::fill(out, out + kRunMeasureCount, kNotMeasured);
    if (!region || !ValidRun(boxes, n, s, e)) return;
    out[kRunPrevLength] = PreviousLength(a, s);
    out[kRunGapBefore] = GapBetween(a, boxes, n, s - 1);
    out[kRunLength] = Span(a, boxes, s, e);
    out[kRunGapAfter] = GapBetween(a, boxes, n, e);
    // f is the last box of the following run, inclusive. With n = 5 and e = 4, CsRunEnd returns 5
    // for f, no following run exists, and the region's prevSize stands in.
    out[kRunNextLength] = (f < n && e + 1 <= f) ? Span(a, boxes, e + 1, f) : region->prevSize;
    DropWideGap(&out[kRunGapBefore], limit);
    DropWideGap(&out[kRunGapAfter], limit);
}

void TwoRunMeasures(const Along& a, const _LNINF* region, _BSBOX** boxes, int n, int s, int e1, int e2, int f,
                    int limit, int16_t* out) {
    if (!out) return;
    std::fill(out, out + kTwoRunMeasureCount, kNotMeasured);
    // The second run starts right after the first, so e2 must be at least e1 + 1.
    if (!region || !ValidRun(boxes, n, s, e1) || !ValidRun(boxes, n, e1 + 1, e2)) return;
    out[kTwoPrevLength] = PreviousLength(a, s);
    out[kTwoGapBefore] = GapBetween(a, boxes, n, s - 1);
    out[kTwoLength1] = Span(a, boxes, s, e1);
    out[kTwoGap12] = GapBetween(a, boxes, n, e1);
    out[kTwoLength2] = Span(a, boxes, e1 + 1, e2);
    // When the second run reaches the piece's end the region's prevGap stands in, where
    // RunMeasures leaves its gap unmeasured. It still has to pass the limit below.
    out[kTwoGap23] = e2 >= n - 1 ? region->prevGap : GapBetween(a, boxes, n, e2);
    out[kTwoLength3] = (f < n && e2 + 1 <= f) ? Span(a, boxes, e2 + 1, f) : region->prevSize;
    DropWideGap(&out[kTwoGapBefore], limit);
    DropWideGap(&out[kTwoGap12], limit);
    DropWideGap(&out[kTwoGap23], limit);
}

}  // namespace

void CsRunMeasuresH(const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int f, int limit,
                    int16_t* out) {
    RunMeasures(kAlongH, region, boxes, n, s, e, f, limit, out);
}

void CsRunMeasuresV(const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int f, int limit,
                    int16_t* out) {
    RunMeasures(kAlongV, region, boxes, n, s, e, f, limit, out);
}

void CsTwoRunMeasuresH(const _LNINF* region, _BSBOX** boxes, int n, int s, int e1, int e2, int f, int limit,
                       int16_t* out) {
    TwoRunMeasures(kAlongH, region, boxes, n, s, e1, e2, f, limit, out);
}

void CsTwoRunMeasuresV(const _LNINF* region, _BSBOX** boxes, int n, int s, int e1, int e2, int f, int limit,
                       int16_t* out) {
    TwoRunMeasures(kAlongV, region, boxes, n, s, e1, e2, f, limit, out);
}

const CsTwinTable<CsRunMeasuresFn> csRunMeasures = CsPairTwins<CsRunMeasuresFn>(CsRunMeasuresH, CsRunMeasuresV);
const CsTwinTable<CsTwoRunMeasuresFn> csTwoRunMeasures =
    CsPairTwins<CsTwoRunMeasuresFn>(CsTwoRunMeasuresH, CsTwoRunMeasuresV);

void CsRunGapStats(int16_t* out, _BSBOX** boxes, int n, int s, int e, int typical, int code) {
    if (!out) return;
    std::fill(out, out + kGapStatsSize, kNotMeasured);
    // typical divides both percentages below, so zero must be turned away here.
    if (!ValidRun(boxes, n, s, e) || !CsIsDirectionCode(code) || typical <= 0) return;
    const Along& a = CsIsHorizontalLayout(code) ? kAlongH : kAlongV;
    // Starting from 0 means a one-box run, or one with no positive gap, reports 0 and not
    // kNotMeasured.
    int inside = 0;
    for (int i = s; i < e; ++i) inside = std::max(inside, a.gap(boxes[i], boxes[i + 1]));
    const int after = GapBetween(a, boxes, n, e);
    out[0] = static_cast<int16_t>(inside);
    // Whole percent, rounded down: a gap of 6 against a typical 8 gives 75.
    out[1] = static_cast<int16_t>(inside * kPercent / typical);
    out[2] = static_cast<int16_t>(after);
    // The marker for no gap must pass through unscaled, or callers could not tell it from a real
    // percentage.
    out[3] = after == kNotMeasured ? kNotMeasured : static_cast<int16_t>(after * kPercent / typical);
}
