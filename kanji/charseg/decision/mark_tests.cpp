// Tests on runs of line boxes for the merge step: small marks that belong
// to the character beside them (compared by area with the rest of the run),
// a dot leading into the next box, and a stand-alone dot or fragment
// (compared with the piece's character size and its typical gap, pitch
// minus character length).
#include <algorithm>
#include <cstdint>

#include "kanji/charseg/cells/box_axes.h"
#include "kanji/charseg/decision/box_tests.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"

namespace {
constexpr int kBrokenIndex = 516;
constexpr int kMarkAreaTenths = 15;   // marks x 1.5 must stay under the main part
constexpr int kLeadingDotDivisor = 10;
constexpr int kLeadingGapDivisor = 20;
constexpr int kDotDivisor = 10;
constexpr int kFragmentDivisor = 7;
constexpr int kDotGapDivisor = 3;

_BSBOX* BoxAt(_BSBOX* const* boxes, int i) {
    if (!boxes || i < 0 || i >= ZOKCs_LINE_BOX_MAX) return nullptr;
    return boxes[i];
}

struct Extent {
    int lo = 0;
    int hi = -1;
    bool ok = false;
};

// Smallest start and largest end across over boxes first .. last; not ok
// when a box is missing.
template <class Axes>
Extent AcrossExtent(_BSBOX* const* boxes, int first, int last) {
    Extent x;
    for (int i = first; i <= last; ++i) {
        const _BSBOX* b = BoxAt(boxes, i);
        if (!b) return Extent{};
        x.lo = i == first ? Axes::AcrossStart(b) : std::min(x.lo, Axes::AcrossStart(b));
        x.hi = i == first ? Axes::AcrossEnd(b) : std::max(x.hi, Axes::AcrossEnd(b));
    }
    x.ok = first <= last;
    return x;
}

// Area of boxes first .. last: along from the first's start to the last's
// end, across over all; -1 when a box is missing.
template <class Axes>
int64_t RunArea(_BSBOX* const* boxes, int first, int last, int* along) {
    const Extent across = AcrossExtent<Axes>(boxes, first, last);
    if (!across.ok) return -1;
    *along = Axes::AlongEnd(boxes[last]) - Axes::AlongStart(boxes[first]) + 1;
    return static_cast<int64_t>(*along) * (across.hi - across.lo + 1);
}

bool Carries(_BSBOX* const* boxes, int i) {
    const _BSBOX* b = BoxAt(boxes, i);
    return b && (b->flags & kBoxAloneMark);
}

bool MarksSmall(int64_t marks, int64_t main) { return marks >= 0 && main >= 0 && marks * kMarkAreaTenths / 10 < main; }

int DotOrFragment(const _LNINF* region, _BSBOX* const* boxes, int s, int e, int* fragment, int* dot, bool vertical) {
    if (fragment) *fragment = 0;
    if (dot) *dot = 0;
    if (!region || !region->curLine || !boxes || s < 0 || e < s || e >= ZOKCs_LINE_BOX_MAX)
        return CsFatalError(kBrokenIndex);
    for (int i = s; i <= e; ++i) {
        if (!boxes[i]) return CsFatalError(kBrokenIndex);
    }
    const csLine* line = region->curLine;
    const int cw = line->charWidth;
    const int ch = line->charHeight;
    int len;
    int across;
    int gB;
    int gA;
    if (vertical) {
        len = boxes[e]->y2 - boxes[s]->y1 + 1;
        const Extent x = AcrossExtent<CsAlongY>(boxes, s, e);
        across = x.hi - x.lo + 1;
        gB = s > 0 ? GetGapV(BoxAt(boxes, s - 1), boxes[s]) : kNoGap;
        gA = GetGapV(boxes[e], BoxAt(boxes, e + 1));
    } else {
        len = boxes[e]->x2 - boxes[s]->x1 + 1;
        const Extent x = AcrossExtent<CsAlongX>(boxes, s, e);
        across = x.hi - x.lo + 1;
        gB = s > 0 ? GetGapH(BoxAt(boxes, s - 1), boxes[s]) : kNoGap;
        gA = GetGapH(boxes[e], BoxAt(boxes, e + 1));
    }
    const int size = vertical ? ch : cw;
    const int typical = line->pitch - size;
    const bool offBefore = gB == kNoGap || gB >= typical / kDotGapDivisor;
    const bool offAfter = gA == kNoGap || gA >= typical / kDotGapDivisor;
    if (len < size / kDotDivisor && across < size / kDotDivisor && offBefore && offAfter) {
        if (dot) *dot = 1;
        return 1;
    }
    // The fragment limits keep their axes: width against cw, height against ch.
    const int width = vertical ? across : len;
    const int height = vertical ? len : across;
    if (width < cw / kFragmentDivisor && height < ch / kFragmentDivisor && gB < typical && gA < typical) {
        if (fragment) *fragment = 1;
        return 0;
    }
    return 1;
}

}  // namespace

int CsMarksBelongH(_BSBOX* const* boxes, int s, int e) {
    if (!boxes || s < 0 || e <= s) return 0;
    int i = e;
    while (i >= s && Carries(boxes, i)) --i;
    if (i < s || i == e || Carries(boxes, e + 1)) return 0;
    int mainLen = 0;
    int marksLen = 0;
    const int64_t main = RunArea<CsAlongX>(boxes, s, i, &mainLen);
    const int64_t marks = RunArea<CsAlongX>(boxes, i + 1, e, &marksLen);
    return MarksSmall(marks, main) && marksLen >= GetGapH(boxes[i], boxes[i + 1]) ? 1 : 0;
}

int CsMarksBelongV(_BSBOX* const* boxes, int s, int e) {
    if (!boxes || s < 0 || e <= s) return 0;
    int i = s;
    while (i <= e && Carries(boxes, i)) ++i;
    if (i == s || i > e || Carries(boxes, e + 1)) return 0;
    int mainLen = 0;
    int marksLen = 0;
    const int64_t marks = RunArea<CsAlongY>(boxes, s, i - 1, &marksLen);
    const int64_t main = RunArea<CsAlongY>(boxes, i, e, &mainLen);
    // The gap is taken across x here as in the horizontal twin.
    return MarksSmall(marks, main) && marksLen >= GetGapH(boxes[i - 1], boxes[i]) ? 1 : 0;
}

int CsIsLeadingDot(_BSBOX* const* boxes, int s, int k, int e, int c, int code) {
    if (!CsIsDirectionCode(code) || k <= s || k >= e) return 0;
    const _BSBOX* before = BoxAt(boxes, k - 1);
    const _BSBOX* box = BoxAt(boxes, k);
    const _BSBOX* after = BoxAt(boxes, k + 1);
    if (!before || !box || !after) return 0;
    const int most = c / kLeadingDotDivisor;
    if (box->x2 - box->x1 + 1 > most || box->y2 - box->y1 + 1 > most) return 0;
    const bool horizontal = CsIsHorizontalLayout(code);
    const int gapBefore = horizontal ? GetGapH(before, box) : GetGapV(before, box);
    const int gapAfter = horizontal ? GetGapH(box, after) : GetGapV(box, after);
    const int limit = c / kLeadingGapDivisor;
    return gapBefore >= limit && gapAfter <= limit ? 1 : 0;
}

int CsDotOrFragmentH(const _LNINF* region, _BSBOX* const* boxes, int s, int e, int* fragment, int* dot) {
    return DotOrFragment(region, boxes, s, e, fragment, dot, false);
}

int CsDotOrFragmentV(const _LNINF* region, _BSBOX* const* boxes, int s, int e, int* fragment, int* dot) {
    return DotOrFragment(region, boxes, s, e, fragment, dot, true);
}

const CsTwinTable<CsMarksBelongFn> csMarksBelong = CsPairTwins<CsMarksBelongFn>(CsMarksBelongH, CsMarksBelongV);
const CsTwinTable<CsDotOrFragmentFn> csDotOrFragment =
    CsPairTwins<CsDotOrFragmentFn>(CsDotOrFragmentH, CsDotOrFragmentV);
