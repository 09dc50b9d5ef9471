// Removal of small lines (see line_cells.h): a short line of characters
// much smaller than the region's dominant size (a caption, a ruby line, a
// stray run of marks) is noise to the reading. A first walk measures, per
// single-piece line with boxes, its typical size across, its length along
// and its widest gap (or, for the other limit set of segVariant, its gaps
// as a share of its length); the second walk removes the lines that are
// small and neither long nor tightly set. A line that was split, or has no
// boxes, keeps the line after it too.
#include <algorithm>

#include "kanji/charseg/lines/dominant_size.h"
#include "kanji/charseg/lines/line_cells.h"
#include "kanji/common/records/record_pools.h"
#include "platform/basis/process/engine_const.h"

namespace {

constexpr int kSizeCap = kSizeHistogramBins - 1;
constexpr int kMaxSmallSize = 45;
constexpr int kGapLimitShare = 50;  // per cent, second limit set
constexpr int kMaxHGapFactor = 3;   // first limit set: gaps below 3 x the largest size

struct LineMeasure {
    int len;
    int gap;
};

struct Axis {
    int (*size)(const csLine*);
    int (*nearEdge)(const _BSBOX*);
    int (*farEdge)(const _BSBOX*);
    int numerator;  // small = dominant * numerator / denominator
    int denominator;
};

constexpr Axis kAxisH{[](const csLine* l) { return int{l->charHeight}; }, [](const _BSBOX* b) { return int{b->x1}; },
                      [](const _BSBOX* b) { return int{b->x2}; }, 1, 2};
constexpr Axis kAxisV{[](const csLine* l) { return int{l->charWidth}; }, [](const _BSBOX* b) { return int{b->y1}; },
                      [](const _BSBOX* b) { return int{b->y2}; }, 2, 3};

bool Measured(const csLine* line) { return line->boxes && !line->nextPiece; }

LineMeasure Measure(const csLine* line, const Axis& a, bool sumGaps) {
    const _BSBOX* last = line->boxes;
    int largest = 0;
    int sum = 0;
    for (const _BSBOX* b = line->boxes; b->next; b = b->next) {
        const int d = a.nearEdge(b->next) - a.farEdge(b);
        largest = std::max(largest, d);
        sum += d;
        last = b->next;
    }
    LineMeasure m{a.farEdge(last) - a.nearEdge(line->boxes) + 1, largest};
    if (sumGaps) m.gap = m.len > 0 ? sum * 100 / m.len : 0;
    return m;
}

uint8_t Variant() { return g_pConst ? g_pConst->segVariant : 0; }

void RemoveSmall(_LNINF* region, const Axis& a) {
    if (!region || !region->firstLine) return;
    const bool second = Variant() != 0;
    int histogram[kSizeHistogramBins] = {};
    LineMeasure measures[kMaxLinePieces] = {};
    int minH = kSizeCap, maxH = 0, maxLen = 0, k = 0, counted = 0;
    for (const csLine* line = region->firstLine; line; line = line->nextLine, ++k) {
        if (!Measured(line) || k >= kMaxLinePieces) continue;
        const int size = std::clamp(a.size(line), 0, kSizeCap);
        ++histogram[size];
        minH = std::min(minH, size);
        maxH = std::max(maxH, size);
        measures[k] = Measure(line, a, second);
        maxLen = std::max(maxLen, measures[k].len);
        ++counted;
    }
    if (counted == 0) return;
    const int small = std::min(kMaxSmallSize, CsDominantSize(histogram, minH, maxH, k / 3) * a.numerator / a.denominator);
    const int lenLimit = second ? maxLen * 3 / 4 : maxLen / 3;
    const int gapLimit = second ? kGapLimitShare : kMaxHGapFactor * maxH;
    csLine** link = &region->firstLine;
    bool shielded = false;
    for (k = 0; *link; ++k) {
        csLine* const line = *link;
        const bool shields = !Measured(line);
        const bool keep = shields || shielded || k >= kMaxLinePieces || a.size(line) > small ||
                          (measures[k].len > lenLimit && measures[k].gap < gapLimit);
        shielded = shields;
        if (keep) {
            link = &line->nextLine;
            continue;
        }
        *link = line->nextLine;
        --region->lineCount;
        FreeLineRecord(line);
    }
}

}  // namespace

void CsRemoveSmallLinesH(_LNINF* region) { RemoveSmall(region, kAxisH); }
void CsRemoveSmallLinesV(_LNINF* region) { RemoveSmall(region, kAxisV); }
