// CsEstimateRegionSkew and the steps between the spans: the line-size
// estimate, the shift and capacity of the straightened projection, and
// the projection itself (see region_skew.h for the method).
//
// Span records come from the span pool, which is emptied after the bucket
// spans and after the lines have been made, and on every way out; the
// list heads live in a scratch array of one head per bucket.
#include "kanji/charseg/lines/region_skew.h"

#include <cstdlib>

#include "kanji/charseg/lines/dominant_size.h"
#include "kanji/charseg/memory/scratch_array.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"

int16_t csLastSlope = 0;

const CsTwinTable<CsBucketSpansFn> csBucketSpansByCode = CsCrossedTwins<CsBucketSpansFn>(CsBucketSpansH, CsBucketSpansV);
const CsTwinTable<CsSkewFn> csSkewByCode = CsCrossedTwins<CsSkewFn>(CsEstimateSkewH, CsEstimateSkewV);
const CsTwinTable<CsProjectionSpansFn> csProjectionSpansByCode =
    CsPairTwins<CsProjectionSpansFn>(CsProjectionSpansH, CsProjectionSpansV);
const CsTwinTable<CsMakeLinesFn> csMakeLinesByCode = CsPairTwins<CsMakeLinesFn>(CsMakeLinesH, CsMakeLinesV);
const CsTwinTable<CsBorderMarksFn> csBorderMarksByCode =
    CsPairTwins<CsBorderMarksFn>(CsMarkBorderLinesH, CsMarkBorderLinesV);

namespace {

constexpr int kCapacityError = 518;
constexpr int kHalfUnit = kSlopeUnit / 2;  // rounding term of the shifts
constexpr int kJoinGap = 3;                // dots; spans of a lone bucket this close count as one

// Empties the span pool on every way out of a scope.
struct SpanPoolScope {
    SpanPoolScope() = default;
    ~SpanPoolScope() { FreeSpanPool(); }
    SpanPoolScope(const SpanPoolScope&) = delete;
    SpanPoolScope& operator=(const SpanPoolScope&) = delete;
};

// Length of a span, or of the joined run of spans from `*s` (advanced to
// the run's last span); descending lists run right first.
int JoinedLength(const CsSpanRecord** s, bool join, bool descending) {
    const CsSpanRecord* first = *s;
    const CsSpanRecord* last = first;
    while (join && last->next) {
        const CsSpanRecord* next = last->next;
        const int gap = descending ? last->start - next->end : next->start - last->end;
        if (gap > kJoinGap) break;
        last = next;
    }
    *s = last;
    return descending ? first->end - last->start + 1 : last->end - first->start + 1;
}

// Unlinks from the bucket lists every span that ends on `edge`, the area's
// last position across (bottom or right), where span ends are read. The
// area's rectangle cuts a component that goes on outside it, such as a
// neighbouring line leaning into the area, at that position: the end is the
// rectangle's there, not the line's, and a chain of such ends would pull
// the skew toward the rectangle's own, zero. An end of the area's own
// outermost line that just reaches the edge goes too; that line's other
// ends still chain. The spans stay in the pool.
void DropEdgeEnds(CsSpanRecord** heads, int count, int edge) {
    for (int b = 0; b < count; ++b)
        for (CsSpanRecord** link = &heads[b]; *link;) {
            if ((*link)->end == edge) *link = (*link)->next;
            else link = &(*link)->next;
        }
}

}  // namespace

int CsEstimateLineSize(CsSpanRecord* const* heads, int count, int code) {
    if (!heads || count <= 0) return kNoDominantSize;
    int histogram[kSizeHistogramBins] = {};
    const bool join = count == 1;
    const bool descending = !CsIsHorizontalLayout(code);
    int smallest = kSizeHistogramBins, largest = -1, n = 0;
    for (int b = 0; b < count; ++b) {
        for (const CsSpanRecord* s = heads[b]; s; s = s->next) {
            const int length = JoinedLength(&s, join, descending);
            if (length >= kSizeHistogramBins || length < 0) continue;
            ++histogram[length];
            if (length < smallest) smallest = length;
            if (length > largest) largest = length;
            ++n;
        }
    }
    if (n == 0) return kNoDominantSize;
    return CsDominantSize(histogram, smallest, largest, n / 2);
}

int CsReviseShift(int slope, int dot, int count) {
    const int64_t along = static_cast<int64_t>(dot) * count;
    return static_cast<int>((slope * along + kHalfUnit) / kSlopeUnit);
}

int CsFitSlopeToCapacity(int slope, int dot, int count, int length, int capacity) {
    const int room = capacity - length;
    const int64_t along = static_cast<int64_t>(dot) * count;
    if (room < 0) return 0;
    if (along <= 0) return slope;
    auto fits = [&](int s) { return std::abs(CsReviseShift(s, dot, count)) <= room; };
    if (fits(slope)) return slope;
    // The steepest slope of the sign whose shift still fits, then a check.
    const int64_t bound = slope > 0 ? (static_cast<int64_t>(room) * kSlopeUnit + (kHalfUnit - 1)) / along
                                    : (static_cast<int64_t>(room + 1) * kSlopeUnit + (kHalfUnit - 1)) / along;
    int fitted = static_cast<int>(bound < std::abs(slope) ? bound : std::abs(slope));
    if (slope < 0) fitted = -fitted;
    while (fitted != 0 && !fits(fitted)) fitted += fitted > 0 ? -1 : 1;
    return fitted;
}

void CsReviseProjection(const int* hist, int count, int dot, int* revise, int length, int slope) {
    if (!hist || !revise || count <= 0 || length <= 0) return;
    for (int i = 0; i < count; ++i) {
        const int64_t e = slope > 0 ? (static_cast<int64_t>(dot) * slope * (count - 1 - i) + kHalfUnit) / kSlopeUnit
                                    : -(kHalfUnit + static_cast<int64_t>(i) * dot * slope) / kSlopeUnit;
        const int* row = hist + static_cast<size_t>(i) * length;
        int* into = revise + e;
        for (int j = 0; j < length; ++j) into[j] += row[j];
    }
}

int CsEstimateRegionSkew(_LNINF* region, const ZOK_RECT* rect, int code) {
    if (!region || !rect || !CsIsDirectionCode(code) || !outBoxHist || !reviseHist || outBoxHistCount <= 0 ||
        outBoxHistDot <= 0)
        return kNoDominantSize;
    const bool horizontal = CsIsHorizontalLayout(code);
    const int length = horizontal ? rect->height : rect->width;
    const int origin = horizontal ? rect->y : rect->x;
    if (length <= 0) return kNoDominantSize;
    if (length > ZOKCs_REVISE_MAX) {
        CsFatalError(kCapacityError);
        return kNoDominantSize;
    }
    const int count = outBoxHistCount, dot = outBoxHistDot;

    SpanPoolScope pool;
    int size = kNoDominantSize;
    int slope = 0;
    {
        CsScratchArray<CsSpanRecord*> heads(static_cast<size_t>(count));
        if (!heads.Ok()) return kNoDominantSize;
        CsTwin(csBucketSpansByCode, code)(heads.data(), count, outBoxHist, length, origin);
        size = CsEstimateLineSize(heads.data(), count, code);
        DropEdgeEnds(heads.data(), count, origin + length - 1);
        slope = CsTwin(csSkewByCode, code)(heads.data(), count, dot);
    }
    FreeSpanPool();

    slope = CsFitSlopeToCapacity(slope, dot, count, length, ZOKCs_REVISE_MAX);
    region->slope = static_cast<int16_t>(slope);
    csLastSlope = region->slope;

    const int shift = CsReviseShift(slope, dot, count);
    const int positions = std::abs(shift) + length;
    for (int j = 0; j < positions; ++j) reviseHist[j] = 0;
    CsReviseProjection(outBoxHist, count, dot, reviseHist, length, slope);

    const int start = shift > 0 ? origin - shift : origin;
    CsSpanRecord* spans = CsTwin(csProjectionSpansByCode, code)(reviseHist, positions, start);
    CsTwin(csMakeLinesByCode, code)(region, spans, size);
    FreeSpanPool();
    CsTwin(csBorderMarksByCode, code)(region);
    return size;
}
