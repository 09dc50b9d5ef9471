// The image filters of newspaper recognition and the cut they work on.
//
// A filter is a sequence of at most three image-library steps on a
// rectangle of a 1-bit image, each one of: inversion of a white-on-black box
// with its border cleaned (R, ZOK2ImageReverseForTopic), thickening by n
// dots (Xn, ZOK2ImageExpansion) or thinning n times (Tn,
// ZOK2ImageContraction). It stops at the first step that fails. Vertical
// text has a set of ten filters, horizontal text a set of seven; a filter
// that inverts an odd number of times turns light print dark, so what is
// read after it is light text.
//
// Both newspaper operations cut the area with a margin of 4 dots and run
// the filter on the area's place in the copy widened by one dot, clipped to
// the copy, so that strokes touching the area's edge are thinned and
// thickened like the others.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"

enum class FilterStep : uint8_t { kReverse, kExpand, kThin };

struct FilterOp {
    FilterStep step;
    int n;  // dots of thickening or thinning passes; not read for kReverse
};

constexpr int kMaxFilterOps = 3;

struct ImageFilter {
    FilterOp ops[kMaxFilterOps];
    int count;
};

constexpr int kFilterSetVLength = 10;  // vertical text
constexpr int kFilterSetHLength = 7;   // horizontal text
constexpr int kFilterFailed = -1;

// The set of a writing direction: V for any non-zero direction, H for 0.
const ImageFilter* FilterSetOf(int direction);
int FilterSetLength(int direction);
// Filter `index` of the direction's set; null when the index lies outside it.
const ImageFilter* FilterOf(int direction, int index);
// True when the filter inverts the image an odd number of times.
bool FilterIsLight(const ImageFilter& filter);

// The current set (process-wide): the one chosen by the last selection.
void SelectFilterSet(int direction);
int CurrentFilterSetLength();

// Runs the filter's steps on `rect` of `image` in place: 0, or
// kFilterFailed at the first failing step (the steps before it stay done).
int ApplyFilter(ZOK_IMAGE* image, const ZOK_RECT& rect, const ImageFilter& filter);

// The cut of the common preparation: `copy` holds the area with its margin,
// `area` is the area's place in the copy and `work` the rectangle the
// filter runs on.
struct FilterCut {
    ZOK_IMAGE copy{};
    ZOK_RECT area{};
    ZOK_RECT work{};
};
constexpr int kFilterCutMargin = 4;  // dots of margin around the area (part-image mode 4)

// Cuts `rect` of `source`: the part-image status (0, 1 memory, 2 bad
// argument or a rectangle outside the source). The caller frees the copy
// with ZOKFreeImage.
int CutFilterArea(const ZOK_IMAGE* source, const ZOK_RECT& rect, FilterCut* cut);
