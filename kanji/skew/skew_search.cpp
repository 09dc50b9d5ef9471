// The coarse skew search: every candidate angle (-44 to +42 degrees in
// steps of 2) is scored over the regions of the list. A text region is
// labelled whole and scored in its own direction; any other region (the
// whole-page region of the estimation) is cut into tiles of about 500 dots
// a side, each scored by the better of the two directions, so that a page
// of mixed columns and lines still shows a peak. The best candidate (the
// first of equal scores, and only above 0) straightens the copy.
//
// The label pool is shared with area recognition: it is freed after every
// labelled piece, so no box list outlives the search.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "kanji/imagelib/image/label.h"
#include "kanji/imagelib/image/rotate_image.h"
#include "kanji/skew/skew_measure.h"
#include "kanji/skew/skew_score.h"

SkewCallCounts g_skewCallCounts;
void (*g_skewPieceHook)(int x, int y, int width, int height) = nullptr;

namespace {
constexpr int16_t kKindHorizontal = 0;
constexpr int16_t kKindVertical = 1;

enum class Direction { kHorizontal, kVertical, kBetter };

int CandidateDegrees(int index) { return kSkewFirstCandidate + index * kSkewCandidateStep; }

// Labels the piece, keeps the boxes of character size, adds its score at
// every candidate, and frees the pool.
void ScorePiece(const ZOK_IMAGE* page, int x, int y, int width, int height, Direction direction,
                int64_t* scores) {
    if (g_skewPieceHook) g_skewPieceHook(x, y, width, height);
    _OUTBOX* boxes = nullptr;
    if (Ocr2GetRect(page->data, static_cast<int16_t>(page->bytesPerRow / 2), static_cast<int16_t>(x),
                    static_cast<int16_t>(y), static_cast<int16_t>(width), static_cast<int16_t>(height),
                    &boxes) == 0)
        boxes = nullptr;
    FilterSkewBoxes(&boxes);
    for (int i = 0; i < kSkewCandidates; ++i) {
        const int degrees = CandidateDegrees(i);
        int score;
        if (direction == Direction::kHorizontal)
            score = ScoreSkewH(x, y, width, height, boxes, degrees);
        else if (direction == Direction::kVertical)
            score = ScoreSkewV(x, y, width, height, boxes, degrees);
        else
            score = std::max(ScoreSkewH(x, y, width, height, boxes, degrees),
                             ScoreSkewV(x, y, width, height, boxes, degrees));
        scores[i] += score;
    }
    ZOK2CsLabelFree();
}
}  // namespace

int ScoreSkewCandidates(const ZOK_IMAGE* page, const _ZOK_REGN* regions, int64_t* scores) {
    if (!page || !page->data || !scores) return 0;
    int measured = 0;
    for (const _ZOK_REGN* r = regions; r; r = r->next) {
        if (!r->rects || r->rectCount < 1) continue;
        const ZOK_RECT& rect = r->rects[0];
        if (rect.width < kSkewRegionMinSide && rect.height < kSkewRegionMinSide) continue;
        if (r->type == kKindHorizontal || r->type == kKindVertical) {
            ScorePiece(page, rect.x, rect.y, rect.width, rect.height,
                       r->type == kKindHorizontal ? Direction::kHorizontal : Direction::kVertical, scores);
            ++measured;
            continue;
        }
        const int nx = rect.width / kSkewTileSide + 1, ny = rect.height / kSkewTileSide + 1;
        const int tileWidth = rect.width / nx, tileHeight = rect.height / ny;
        for (int i = 0; i < nx; ++i) {
            for (int j = 0; j < ny; ++j)
                ScorePiece(page, rect.x + i * tileWidth, rect.y + j * tileHeight, tileWidth, tileHeight,
                           Direction::kBetter, scores);
            measured += ny;
        }
    }
    return measured;
}

// A later candidate must score strictly more; a best of 0 or less is no
// coarse angle at all.
int ChooseSkewCandidate(const int64_t* scores) {
    if (!scores) return -1;
    int best = -1;
    int64_t bestScore = 0;
    for (int i = 0; i < kSkewCandidates; ++i) {
        if (scores[i] > bestScore) {
            bestScore = scores[i];
            best = i;
        }
    }
    return best;
}

int SearchSkewAngle(const ZOK_IMAGE* page, ZOK_IMAGE* copy, const _ZOK_REGN* regions, double* coarse) {
    ++g_skewCallCounts.searches;
    if (!page || !page->data || !copy || !copy->data || !coarse) return 1;
    int64_t scores[kSkewCandidates] = {};
    if (ScoreSkewCandidates(page, regions, scores) == 0) return 1;
    const int best = ChooseSkewCandidate(scores);
    if (best < 0) return 1;
    const double theta = CandidateDegrees(best) * std::numbers::pi / 180.0;
    const double s = std::sin(theta);
    if (s != 0.0) {
        RotateImage(page, copy, s, std::cos(theta));
        *coarse = theta;
    }
    return 1;
}
