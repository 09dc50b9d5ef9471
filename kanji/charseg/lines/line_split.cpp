// Splitting a line at wide gaps around runs of small boxes.
//
// With T the line's thickness, a box is tall above the small limit G (60 %
// of T) when it is nearer T than G, tiny under S (30 % of T, at most 15)
// and small otherwise. The scan walks the boxes; from each small box it
// measures the run of small boxes that follows and judges it by its gaps
// against its height. A run split off becomes a piece; the boxes before it
// become a piece of their own unless they are still the line's, and the
// boxes after it are held back for the next piece.
#include "kanji/charseg/lines/line_split.h"

#include <climits>
#include <cstdlib>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/records/box_geometry.h"
#include "kanji/common/records/record_pools.h"

CsGapThresholds csGapThresholds{};

namespace {

constexpr int kPercent = 100;
constexpr int kRound = 50;
constexpr int kTinyPct = 30;
constexpr int kTinyMax = 15;
constexpr int kSmallPct = 60;
constexpr int kNearShare = 5;   // |h - T| / 5: nearer the thickness than the limit
constexpr int kFullShare = 3;   // a third of a run's boxes as long as a character
constexpr int kGapFactor = 3;   // a gap that stands out is 3 times its neighbours
constexpr int kNoSplitBelow = 2;

using Pair = int (*)(const _BSBOX*, const _BSBOX*);
using Extent = void (*)(int*, int*, const _BSBOX*, int, int);
using Measure = int (*)(csLine*, int, int);

constexpr CsTwinTable<Pair> kGap = CsPairTwins<Pair>(GetGapH, GetGapV);
constexpr CsTwinTable<Pair> kSpanAlong = CsPairTwins<Pair>(GetSpanWidth, GetSpanHeight);
constexpr CsTwinTable<Pair> kSpanAcross = CsPairTwins<Pair>(GetSpanHeight, GetSpanWidth);
constexpr CsTwinTable<Extent> kSkewExtent = CsCrossedTwins<Extent>(UpdateSkewExtentH, UpdateSkewExtentV);
constexpr CsTwinTable<Measure> kLineMeasure = CsCrossedTwins<Measure>(CalcLineExtentAndSizeH, CalcLineExtentAndSizeV);

struct Geometry {
    Pair gap, along, across;
    int Gap(const _BSBOX* a, const _BSBOX* b) const { return b ? gap(a, b) : kNoGap; }
    int Length(const _BSBOX* b) const { return along(b, b); }
    int Height(const _BSBOX* b) const { return across(b, b); }
};

Geometry GeometryOf(int code) {
    return {CsTwin(kGap, code), CsTwin(kSpanAlong, code), CsTwin(kSpanAcross, code)};
}

// Tall: above the limit and nearer the reference than the limit (the
// reference is the thickness, or the run's last small height).
bool AboveLimit(int h, int limit, int reference, int thickness) {
    return h > limit && std::abs(h - reference) > std::abs(h - thickness) / kNearShare;
}

struct Limits {
    int thickness, tiny, small;
};

Limits LimitsOf(const csLine* line) {
    Limits l{};
    l.thickness = line->curEnd - line->curStart + 1;
    l.tiny = (kTinyPct * l.thickness + kRound) / kPercent;
    if (l.tiny > kTinyMax) l.tiny = kTinyMax;
    l.small = (kSmallPct * l.thickness + kRound) / kPercent;
    return l;
}

bool IsSmall(int h, const Limits& l) { return h >= l.tiny && !AboveLimit(h, l.small, l.small, l.thickness); }

void Remeasure(csLine* piece, int origin, int slope, int code) { CsTwin(kLineMeasure, code)(piece, origin, slope); }

// The box whose next is `target`, walking from `from`; NULL when `from` is
// the target itself or the target is not found.
_BSBOX* BoxBefore(_BSBOX* from, const _BSBOX* target) {
    for (_BSBOX* b = from; b && b != target; b = b->next)
        if (b->next == target) return b;
    return nullptr;
}

bool GapUnder(int gap, int limit) { return gap != kNoGap && gap < limit; }
bool GapAtLeast(int gap, int limit) { return gap == kNoGap || gap >= limit; }

}  // namespace

void CsSetGapThresholds() {
    csGapThresholds.gapMinRun = 2;
    csGapThresholds.gapShortRun = 3;
    csGapThresholds.gapHeightPct = 50;
    csGapThresholds.gapWideRunPct = 180;
    csGapThresholds.gapNarrowRunPct = 250;
    csGapThresholds.gapLongRun = 15;
}

int CsScanSmallRun(_BSBOX** start, _BSBOX** end, _BSBOX** next, int* height, int thickness, int smallLimit,
                   int origin, int slope, int code) {
    if (!start || !*start || !end || !next || !height || !CsIsDirectionCode(code)) return 0;
    const Geometry geo = GeometryOf(code);
    const Extent extent = CsTwin(kSkewExtent, code);
    _BSBOX* first = *start;
    int max = INT_MIN, min = INT_MAX;
    extent(&max, &min, first, origin, slope);
    int reference = smallLimit;
    int h = *height, previous = *height;
    int count = 0, full = 0;
    _BSBOX* last = first;
    _BSBOX* stop = nullptr;
    for (_BSBOX* x = first; x; x = x->next) {
        if (AboveLimit(h, smallLimit, reference, thickness)) {
            stop = x;
            break;
        }
        ++count;
        const int len = geo.Length(x);
        if (AboveLimit(len, smallLimit, reference, thickness) && len <= thickness) ++full;
        last = x;
        if (!x->next) break;
        if (h <= smallLimit) reference = h;
        extent(&max, &min, x->next, origin, slope);
        previous = h;
        h = max - min + 1;
    }
    if (count == 0 || (full > 0 && full >= count / kFullShare)) {
        *end = first;
        *next = first->next;
        return 1;
    }
    *end = last;
    *next = stop;
    *height = previous;
    return count;
}

int CsRefineRunEnds(_BSBOX** start, _BSBOX** end, const _BSBOX* before, int thickness, int gapBefore, int gapAfter,
                    int n, int code) {
    if (!start || !*start || !end || !*end || n < kNoSplitBelow || !CsIsDirectionCode(code)) return kRunNoSplit;
    const Geometry geo = GeometryOf(code);
    const int half = n / 2;
    const int minRun = csGapThresholds.gapMinRun;
    _BSBOX* newStart = *start;
    _BSBOX* newEnd = *end;
    int startIndex = 0, endIndex = n - 1;
    if (gapBefore != kNoGap) {
        if (!before) return kRunNoSplit;
        _BSBOX* qualified = nullptr;
        _BSBOX* chosen = nullptr;
        int qualifiedIndex = 0, chosenIndex = 0;
        const _BSBOX* p = before;
        int gapBeforeP = gapBefore;  // before the run both gaps are the run's gap before
        int gapBeforeX = gapBefore;
        _BSBOX* x = *start;
        for (int k = 0; k < half && x; ++k) {
            if (geo.along(p, x) >= thickness) {
                if (!qualified) {
                    qualified = x;
                    qualifiedIndex = k;
                }
                const int gapAfterX = geo.Gap(x, x->next);
                if (k <= minRun && gapBeforeX >= kGapFactor * gapAfterX && gapBeforeX >= kGapFactor * gapBeforeP) {
                    chosen = x;
                    chosenIndex = k;
                    break;
                }
            }
            gapBeforeP = gapBeforeX;
            gapBeforeX = geo.Gap(x, x->next);
            p = x;
            x = x->next;
        }
        if (!chosen) {
            chosen = qualified;
            chosenIndex = qualifiedIndex;
        }
        if (!chosen) return kRunNoSplit;
        newStart = chosen;
        startIndex = chosenIndex;
    }
    if (gapAfter != kNoGap) {
        _BSBOX* y = *start;
        _BSBOX* yBefore = nullptr;
        for (int i = 0; i < n - half && y; ++i) {
            yBefore = y;
            y = y->next;
        }
        _BSBOX* qualified = nullptr;
        _BSBOX* chosen = nullptr;
        int qualifiedIndex = 0, chosenIndex = 0;
        for (int k = 0; k < half && y; ++k) {
            const _BSBOX* after = y->next;
            const bool runEnd = k == half - 1;
            const int gapAfterY = runEnd ? gapAfter : geo.Gap(y, after);
            if (after && geo.along(y, after) >= thickness) {
                qualified = y;
                qualifiedIndex = n - half + k;
                const int gapAfterNext = after ? geo.Gap(after, after->next) : kNoGap;
                if (k >= half - minRun && gapAfterY >= kGapFactor * gapAfterNext &&
                    gapAfterY >= kGapFactor * geo.Gap(yBefore, y)) {
                    chosen = y;
                    chosenIndex = qualifiedIndex;
                }
            }
            yBefore = y;
            y = y->next;
        }
        if (!chosen) {
            chosen = qualified;
            chosenIndex = qualifiedIndex;
        }
        if (!chosen) return kRunNoSplit;
        newEnd = chosen;
        endIndex = chosenIndex;
    }
    const int length = endIndex - startIndex + 1;
    if (length < kNoSplitBelow) return kRunNoSplit;
    *start = newStart;
    *end = newEnd;
    return length < csGapThresholds.gapLongRun ? kRunSplitShort : kRunSplitLong;
}

int CsJudgeRun(_BSBOX** start, _BSBOX** end, const _BSBOX* before, int thickness, int height, int gapBefore,
               int gapAfter, int n, int code) {
    if (!start || !end || thickness <= 0 || n < kNoSplitBelow) return kRunNoSplit;
    const CsGapThresholds& t = csGapThresholds;
    if (n > t.gapShortRun) {
        const int wide = (t.gapWideRunPct * height + kRound) / kPercent;
        if (height * kPercent / thickness > t.gapHeightPct && n < t.gapLongRun &&
            (GapUnder(gapBefore, wide) || GapUnder(gapAfter, wide)))
            return kRunNoSplit;
        return CsRefineRunEnds(start, end, before, thickness, gapBefore, gapAfter, n, code);
    }
    if (GapAtLeast(gapBefore, thickness) && GapAtLeast(gapAfter, thickness)) return kRunSplitLong;
    const int narrow = (t.gapNarrowRunPct * height + kRound) / kPercent;
    if (GapAtLeast(gapBefore, narrow) && GapAtLeast(gapAfter, narrow)) return kRunSplitShort;
    return kRunNoSplit;
}

csLine* CsAddPiece(csLine* piece, _BSBOX* chain, int origin, int slope, int code) {
    if (!piece || !chain || !CsIsDirectionCode(code)) return nullptr;
    csLine* added = NewLineRecord();
    if (!added) return nullptr;
    added->boxes = chain;
    added->nextLine = piece->nextLine;
    added->nextPiece = piece->nextPiece;
    Remeasure(added, origin, slope, code);
    piece->nextPiece = added;
    return added;
}

void CsSplitLineAtGaps(csLine* line, int origin, int slope, int code) {
    if (!line || !line->boxes || !CsIsDirectionCode(code)) return;
    const Geometry geo = GeometryOf(code);
    const Limits lim = LimitsOf(line);
    csLine* last = line;
    _BSBOX* held = nullptr;  // first box held back for the next piece
    _BSBOX* r = nullptr;
    _BSBOX* n = nullptr;

    // The leading run: judged with no gap before it.
    _BSBOX* b = line->boxes;
    const int h0 = geo.Height(b);
    if (IsSmall(h0, lim)) {
        if (!b->next) return;
        _BSBOX* start = b;
        _BSBOX *end = nullptr, *stop = nullptr;
        int height = h0;
        const int count = CsScanSmallRun(&start, &end, &stop, &height, lim.thickness, lim.small, origin, slope, code);
        if (count >= kNoSplitBelow && height >= lim.tiny) {
            const int verdict = CsJudgeRun(&start, &end, nullptr, lim.thickness, height, kNoGap,
                                           geo.Gap(end, stop), count, code);
            if (verdict != kRunNoSplit) {
                held = end->next;
                end->next = nullptr;
                Remeasure(line, origin, slope, code);
                if (verdict == kRunSplitShort) line->lineFlags |= kLineSplitPiece;
            }
        }
        r = stop;
        n = stop ? stop->next : nullptr;
    } else {
        r = b;
        n = b->next;
    }

    while (n) {
        if (!IsSmall(geo.Height(n), lim)) {
            r = n;
            n = n->next;
            continue;
        }
        const int gapBefore = geo.Gap(r, n);
        _BSBOX* start = n;
        _BSBOX *end = nullptr, *stop = nullptr;
        int height = geo.Height(n);
        const int count = CsScanSmallRun(&start, &end, &stop, &height, lim.thickness, lim.small, origin, slope, code);
        int verdict = kRunNoSplit;
        _BSBOX* cutAfter = nullptr;
        if (count >= kNoSplitBelow) {
            _BSBOX* scannedEnd = end;
            verdict = CsJudgeRun(&start, &end, r, lim.thickness, height, gapBefore, geo.Gap(end, end->next), count,
                                 code);
            if (verdict != kRunNoSplit) {
                cutAfter = BoxBefore(r, start);
                // A run that keeps the box right after the previous split as
                // its start has nothing before it to cut: it stays unsplit.
                if (!cutAfter) {
                    verdict = kRunNoSplit;
                    end = scannedEnd;
                }
            }
        }
        if (verdict == kRunNoSplit) {
            r = end;
            n = end->next;
            continue;
        }
        cutAfter->next = nullptr;
        if (held)
            last = CsAddPiece(last, held, origin, slope, code);
        else
            Remeasure(last, origin, slope, code);
        _BSBOX* after = end->next;
        end->next = nullptr;
        last = CsAddPiece(last, start, origin, slope, code);
        if (verdict == kRunSplitShort) last->lineFlags |= kLineSplitPiece;
        held = after;
        r = held;
        n = stop;
    }
    if (held) CsAddPiece(last, held, origin, slope, code);
}
