// The two filter sets as tables of steps, the current set, the step runner
// and the area cut shared by the newspaper operations.
#include "kanji/probes/filter_sets.h"

#include "kanji/imagelib/image/morphology.h"
#include "kanji/imagelib/image/reverse.h"
#include "platform/basis/images/part_image.h"

namespace {
// Turns a writing direction and an index into a fixed recipe of image steps and runs that recipe
// on a cut-out copy of the area. Callers look a filter up with FilterOf, cut with CutFilterArea,
// then hand the cut's copy and its work rectangle to ApplyFilter. The selected set is process-wide
// state that only CurrentFilterSetLength reads; lookups by direction do not depend on it.
constexpr FilterOp R{FilterStep::kReverse, 0};
constexpr FilterOp X(int n) { return FilterOp{FilterStep::kExpand, n}; }
constexpr FilterOp T(int n) { return FilterOp{FilterStep::kThin, n}; }

// Vertical text, in index order.
constexpr ImageFilter kSetV[kFilterSetVLength] = {
    {{X(2), R}, 2},       {{R, T(3)}, 2}, {{R, T(2)}, 2}, {{X(4), R}, 2}, {{R}, 1},
    {{X(2), T(2)}, 2},    {{T(1), R}, 2}, {{T(3)}, 1},    {{T(2)}, 1},    {{X(4), R, X(2)}, 3},
};
// Horizontal text, in index order.
constexpr ImageFilter kSetH[kFilterSetHLength] = {
    {{R, X(2), R}, 3}, {{T(2)}, 1}, {{X(2), R}, 2}, {{X(4)}, 1}, {{T(1)}, 1}, {{T(2)}, 1}, {{X(2), T(2)}, 2},
};

constexpr int kPartImageMarginMode = kFilterCutMargin;  // mode 4 and above is a margin in dots
constexpr int kWidenDots = 1;

// Horizontal until the first selection, so the length reads 7 before that. The pointer and the
// length describe one set, which is why SelectFilterSet writes both.
const ImageFilter* currentSet = kSetH;
int currentLength = kFilterSetHLength;
}  // namespace

const ImageFilter* FilterSetOf(int direction) { return direction != 0 ? kSetV : kSetH; }
int FilterSetLength(int direction) { return direction != 0 ? kFilterSetVLength : kFilterSetHLength; }

const ImageFilter* FilterOf(int direction, int index) {
    if (index < 0 || index >= FilterSetLength(direction)) return nullptr;
    return &FilterSetOf(direction)[index];
}

bool FilterIsLight(const ImageFilter& filter) {
    int inversions = 0;
    // Two inversions cancel out: {R, X(2), R} counts 2 and is not light, {X(2), R} counts 1 and
    // is.
    for (int i = 0; i < filter.count; ++i)
        if (filter.ops[i].step == FilterStep::kReverse) ++inversions;
    return inversions % 2 == 1;
}

void SelectFilterSet(int direction) {
    currentSet = FilterSetOf(direction);
    currentLength = FilterSetLength(direction);
}
int CurrentFilterSetLength() { return currentSet ? currentLength : 0; }

int ApplyFilter(ZOK_IMAGE* image, const ZOK_RECT& rect, const ImageFilter& filter) {
    if (image == nullptr) return kFilterFailed;
    // Each step works on the result of the one before it, so the table order matters. The loop
    // must stop at count: unused entries of ops are zero, which would run as kReverse.
    for (int i = 0; i < filter.count; ++i) {
        ZOK_RECT r = rect;  // the steps may clip their rectangle in place
        int status = 0;
        switch (filter.ops[i].step) {
            case FilterStep::kReverse: status = ZOK2ImageReverseForTopic(image, &r); break;
            case FilterStep::kExpand: status = ZOK2ImageExpansion(image, &r, filter.ops[i].n); break;
            case FilterStep::kThin: status = ZOK2ImageContraction(image, &r, filter.ops[i].n); break;
        }
        if (status != 0) return kFilterFailed;
    }
    return 0;
}

int CutFilterArea(const ZOK_IMAGE* source, const ZOK_RECT& rect, FilterCut* cut) {
    if (cut == nullptr) return 2;
    *cut = FilterCut{};
    const int status = ZOKGetPartImage(&cut->copy, source, &rect, kPartImageMarginMode, &cut->area);
    if (status != 0) return status;
    int x = cut->area.x - kWidenDots, y = cut->area.y - kWidenDots;
    int w = cut->area.width + 2 * kWidenDots, h = cut->area.height + 2 * kWidenDots;
    // What is cut off on the left also leaves the width: x 0 and width 50 widen to x -1 and w 52,
    // then become x 0 and w 51. The right and bottom limits come after this because they are
    // measured from the corrected corner.
    if (x < 0) { w += x; x = 0; }
    if (y < 0) { h += y; y = 0; }
    if (x + w > cut->copy.width) w = cut->copy.width - x;
    if (y + h > cut->copy.height) h = cut->copy.height - y;
    cut->work = ZOK_RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                         static_cast<int16_t>(h)};
    return 0;
}
