// The pieces of the coarse skew search: the filter that keeps the boxes of
// character size, and the projection scores of a box list at a candidate
// angle (horizontal lines along y, vertical lines along x).
//
// Method. Each box's centre, taken relative to the scored rectangle, is
// turned by the candidate angle in 14-bit fixed point and projected onto
// the axis across the lines; the box then adds 1 to as many bins of a
// profile as it is high (or wide). A profile whose text lines run at the
// candidate angle has a tall, narrow peak: the score is the area of the
// peak above its higher valley (searched within two mean box widths on
// each side) per bin of its width, halved when the peak is wider than that
// window.
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"

constexpr int kSkewBoxMinSide = 6;        // dots: a box side of 5 or less is noise
constexpr int kSkewBoxMaxSide = 199;      // dots: 200 or more is a rule, figure or block
constexpr int kSkewBoxMinSideRatio = 2;   // per cent: shorter side / longer side, at least
constexpr int kSkewFixedOne = 16384;      // 1.0 in the 14-bit fixed point of the scores
constexpr int kSkewProfileMargin = 400;   // bins added at both ends of a profile
constexpr int kSkewScoreNoMemory = -1;    // score of a profile that could not be allocated

// Unlinks from *list every box that is not of character size: a side of 5
// dots or less or of 200 or more, or a shorter side that is 1 % or less of
// the longer one (integer per cent). Unlinked boxes stay in the label pool.
void FilterSkewBoxes(_OUTBOX** list);

// Scores of the boxes of the rectangle (x0, y0, width, height) at the
// candidate angle (whole degrees): 0 for an empty list, -1 when the
// profile cannot be allocated.
int ScoreSkewH(int x0, int y0, int width, int height, const _OUTBOX* list, int degrees);
int ScoreSkewV(int x0, int y0, int width, int height, const _OUTBOX* list, int degrees);
