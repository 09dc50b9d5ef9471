// Writing direction and typical sizes. Character size is the mode of a
// histogram of box widths and heights (each entered with its neighbours,
// long boxes counted as several characters); the gaps are modes of the
// gaps to the first later box on the same row (column). The direction is
// voted by the shapes of the boxes, or by the strength of the gap peaks
// when few boxes vote.
#include "kanji/layout/direction.h"

#include <cstddef>
#include <cstdlib>

#include "kanji/layout/classify_merges.h"
#include "kanji/layout/components.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"

namespace {
constexpr int kMinMeasured = 8;      // sides from which a long box counts several characters
constexpr int kVoteMajority = 50;    // votes above which the shapes decide
constexpr int kStrongPeakPercent = 65;
constexpr int kDefaultCharGap = 3;
constexpr uint16_t kBinLimit = 0xFFFF;

// Bins outside the histogram are ignored, so callers can enter a value's neighbours without
// testing the ends. An amount of 0 is ignored too, as it arises for boxes less than twice as long
// as thick.
void Add(uint16_t* bins, int nBins, int bin, long amount) {
    if (bin < 0 || bin >= nBins || amount <= 0) return;
    const long v = bins[bin] + amount;
    bins[bin] = static_cast<uint16_t>(v > kBinLimit ? kBinLimit : v);  // saturate rather than wrap
}

// A box of 20 x 65 enters its side 20 with weight 3 (65 / 20) into bins 19 to 21, and its side 65
// with weight 1 into bins 64 to 66. Sides of 100 or more are left out, though 99 still reaches bin
// 100.
void AddSide(uint16_t* bins, int nBins, int side, int other) {
    if (side >= kMaxCharSizeBin) return;
    long amount = 1;
    if (side >= kMinMeasured && other / side >= 1) amount += other / side - 1;
    for (int b = side - 1; b <= side + 1; ++b) Add(bins, nBins, b, amount);
}

// Mode of bins lo..hi, the later bin winning ties.
int Mode(const uint16_t* bins, int lo, int hi, int* count) {
    int best = hi, bestCount = -1;
    for (int b = lo; b <= hi; ++b) {
        if (bins[b] >= bestCount) {
            best = b;
            bestCount = bins[b];
        }
    }
    if (count) *count = bestCount < 0 ? 0 : bestCount;
    return best;
}

template <bool Horizontal>
int ModalGap(LayoutLists* lists, short* peakCount) {
    // The histogram belongs to the work area and is shared with GetModalCharSize, so each call
    // destroys the counts of the one before. The call also reorders chars and rewrites gapRight or
    // gapBelow of every box.
    LayoutWork* w = CurrentLayoutWork();
    if (!w || !lists) {
        if (peakCount) *peakCount = 0;
        return 0;
    }
    const int d = w->extent;
    uint16_t* bins = w->histogram;
    for (int b = 0; b <= d && b < w->histogramBins; ++b) bins[b] = 0;
    SortLayoutBoxes(&lists->chars, Horizontal ? offsetof(LayoutBox, x1) : offsetof(LayoutBox, y1));
    for (LayoutBox* a = lists->chars; a; a = a->next) {
        const int along = Horizontal ? BoxWidth(a) : BoxHeight(a);
        const int across = Horizontal ? BoxHeight(a) : BoxWidth(a);
        (Horizontal ? a->gapRight : a->gapBelow) = 0;
        // A long box stands for several characters without gaps between them: 60 x 20 adds 2 to
        // bin 0.
        if (across >= kMinMeasured && along / across >= 1) Add(bins, w->histogramBins, 0, along / across - 1);
        // Since the list is sorted by the start along the line, the first later box that overlaps
        // across it is taken as the neighbour.
        for (LayoutBox* b = a->next; b; b = b->next) {
            const bool overlap = Horizontal ? b->y1 <= a->y2 && b->y2 >= a->y1 : b->x1 <= a->x2 && b->x2 >= a->x1;
            if (!overlap) continue;
            const int gap = Horizontal ? b->x1 - a->x2 - 1 : b->y1 - a->y2 - 1;
            const int sa = across, sb = Horizontal ? BoxHeight(b) : BoxWidth(b);
            // Boxes that overlap along the line give no gap, nor do unequal sizes: a height of 20
            // pairs with 39 but not with 40. The recorded gap then remains 0.
            if (gap >= 0 && sa < 2 * sb && sb < 2 * sa) {
                (Horizontal ? a->gapRight : a->gapBelow) = static_cast<int16_t>(gap);
                if (gap > 0) Add(bins, w->histogramBins, gap - 1, 1);
                Add(bins, w->histogramBins, gap, 1);
                if (gap < d) Add(bins, w->histogramBins, gap + 1, 1);
            }
            break;  // only the first overlapping box counts
        }
    }
    int count = 0;
    const int mode = Mode(bins, 0, d - 1, &count);
    if (peakCount) *peakCount = static_cast<short>(count > 0x7FFF ? 0x7FFF : count);
    return mode;
}

// Sum of the bins and of the three bins around the mode (bins 0 and 1 for a
// mode at 0), read right after the histogram was built.
void PeakShare(int mode, long* sum, long* peak) {
    LayoutWork* w = CurrentLayoutWork();
    *sum = 0;
    *peak = 0;
    if (!w) return;
    for (int b = 0; b <= w->extent && b < w->histogramBins; ++b) *sum += w->histogram[b];
    const int lo = mode <= 0 ? 0 : mode - 1, hi = mode <= 0 ? 1 : mode + 1;
    for (int b = lo; b <= hi && b < w->histogramBins; ++b) *peak += w->histogram[b];
}

int AtLeastLineGap(int gap) { return gap < kMinLineGap ? kMinLineGap : gap; }
}  // namespace

unsigned short GetModalCharSize(LayoutBox* list) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w) return kMaxCharSizeBin;
    // This is the same array the gap histograms use, so counts still needed from there must be
    // read before this call.
    uint16_t* bins = w->histogram;
    for (int b = 0; b <= kMaxCharSizeBin; ++b) bins[b] = 0;
    for (LayoutBox* b = list; b; b = b->next) {
        AddSide(bins, kMaxCharSizeBin + 1, BoxWidth(b), BoxHeight(b));
        AddSide(bins, kMaxCharSizeBin + 1, BoxHeight(b), BoxWidth(b));
    }
    // With an empty list all bins tie at zero and the last one wins, giving 100, as without a work
    // area.
    return static_cast<unsigned short>(Mode(bins, kMinCharSizeBin, kMaxCharSizeBin, nullptr));
}

int GetModalGapH(LayoutLists* lists, short* peakCount) { return ModalGap<true>(lists, peakCount); }
int GetModalGapV(LayoutLists* lists, short* peakCount) { return ModalGap<false>(lists, peakCount); }

LayoutDirection* EstimateWritingDirection(LayoutLists* lists) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || !lists) return nullptr;
    LayoutDirection* dir = &w->direction;
    dir->charSize = static_cast<int16_t>(GetModalCharSize(lists->chars));
    short cH = 0, cV = 0;
    long sumH, peakH, sumV, peakV;
    const int gH = GetModalGapH(lists, &cH);
    // Has to come before the vertical gap is measured, which refills the same histogram.
    PeakShare(gH, &sumH, &peakH);
    // Being the last to sort, this call leaves chars in ascending order of y1.
    const int gV = GetModalGapV(lists, &cV);
    PeakShare(gV, &sumV, &peakV);
    long nH = 0, nV = 0;
    for (LayoutBox* b = lists->chars; b; b = b->next) {
        const int bw = BoxWidth(b), bh = BoxHeight(b);
        // A box votes only if it is at least twice as long as thick and its shorter side has 8
        // dots or more; the rest stay undecided.
        if (bw >= 2 * bh && bh >= kMinMeasured) {
            b->kind = kBoxHorizontal;
            ++nH;
        } else if (bh >= 2 * bw && bw >= kMinMeasured) {
            b->kind = kBoxVertical;
            ++nV;
        } else {
            b->kind = kBoxUndecided;
        }
        // Boxes for which no right neighbour was accepted get the modal gap, or 3 if that is 0. A
        // measured gap of 0 is replaced as well.
        if (b->gapRight == 0) b->gapRight = static_cast<int16_t>(gH > 0 ? gH : kDefaultCharGap);
    }
    long h, v;
    // From 51 boxes on one side the shapes decide; below that the heights of the two gap peaks are
    // compared.
    if ((nH > nV ? nH : nV) > kVoteMajority) {
        h = nH;
        v = nV;
    } else {
        h = cH;
        v = cV;
    }
    bool horizontal;
    // A lead under one percent counts as a tie: 1000 against 995 gives 500 / 1995 = 0. Then the
    // smaller gap is taken to run along the line, and equal gaps mean horizontal.
    if (h + v > 0 && 100 * std::labs(h - v) / (h + v) != 0)
        horizontal = h > v;
    else
        horizontal = gH <= gV;
    if (horizontal) {
        dir->direction = 0;
        dir->charGap = static_cast<int16_t>(gH);
        dir->lineGap = static_cast<int16_t>(gV);
        // A small line gap is trusted only with a clear peak: 100 of 200 entries around the mode
        // give 49 percent, so a gap of 4 is raised to 7. The added 1 avoids a division by zero for
        // an empty histogram.
        if (100 * peakV / (sumV + 1) < kStrongPeakPercent && gV < kMinLineGap) dir->lineGap = kMinLineGap;
    } else {
        dir->direction = 1;
        dir->charGap = static_cast<int16_t>(gV);
        dir->lineGap = static_cast<int16_t>(gH);
        if (100 * peakH / (sumH + 1) < kStrongPeakPercent && gH < kMinLineGap) dir->lineGap = kMinLineGap;
    }
    return dir;
}

LayoutDirection* SetWritingDirectionH(LayoutLists* lists) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || !lists) return nullptr;
    LayoutDirection* dir = &w->direction;
    dir->direction = 0;
    dir->charSize = static_cast<int16_t>(GetModalCharSize(lists->chars));
    dir->charGap = static_cast<int16_t>(GetModalGapH(lists, nullptr));
    // Raised to the lower limit however strong the peak is, unlike in the estimate. Box kinds and
    // missing right gaps are not filled in on this path.
    dir->lineGap = static_cast<int16_t>(AtLeastLineGap(GetModalGapV(lists, nullptr)));
    return dir;
}

LayoutDirection* SetWritingDirectionV(LayoutLists* lists) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || !lists) return nullptr;
    LayoutDirection* dir = &w->direction;
    dir->direction = 1;
    dir->charSize = static_cast<int16_t>(GetModalCharSize(lists->chars));
    // The gaps swap roles for vertical writing: the horizontal gap separates lines, the vertical
    // one characters.
    dir->lineGap = static_cast<int16_t>(AtLeastLineGap(GetModalGapH(lists, nullptr)));
    dir->charGap = static_cast<int16_t>(GetModalGapV(lists, nullptr));
    return dir;
}

LayoutDirection* GetWritingDirection(LayoutLists* lists) {
    // The vertical flag has a meaning only together with the flag for a given direction; alone it
    // is ignored.
    if (!(g_layoutMode & kModeDirectionGiven)) return EstimateWritingDirection(lists);
    if (g_layoutMode & kModeGivenVertical) return SetWritingDirectionV(lists);
    return SetWritingDirectionH(lists);
}
