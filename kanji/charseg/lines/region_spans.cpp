// Spans of the region step: the runs of the bucket histograms, the runs of
// the straightened projection split at deep valleys, the lines made of
// them, and the border marks.
//
// Horizontal layout scans across from the top, vertical layout from the
// right; a span keeps its larger coordinate in `end` either way, and each
// list is in scan order. A projection run is cut where it falls to 40 % of
// its running peak and rises again to 2.5 times the valley's minimum; the
// cut lies at the minimum. Lines are made by growing a group from a span
// while the next span brings the group's extent nearer the line size and
// the gap to it is no wider than the group; the group is undone when its
// second span, alone or with later spans, would come nearer still. In
// horizontal text a thin span just under a line joins it (underscores).
#include <cstdlib>

#include "kanji/charseg/lines/region_skew.h"

namespace {

constexpr int kValleyEnterNumerator = 10;  // a valley starts at or below peak * 10 / 25
constexpr int kValleyEnterDenominator = 25;
constexpr int kValleyRiseNumerator = 25;   // and ends at minimum * 25 / 10 or above
constexpr int kValleyRiseDenominator = 10;
constexpr int kUnderlineThinDivisor = 5;   // an underline span is at most a fifth of the line size across
constexpr int kUnderlineGapDivisor = 4;    // and at most a quarter of it below the line

// Builds a list in order; Append gives NULL when the span pool fails.
struct SpanList {
    CsSpanRecord* head = nullptr;
    CsSpanRecord* tail = nullptr;
    CsSpanRecord* Append(int end, int start) {
        CsSpanRecord* s = NewSpanRecord();
        if (!s) return nullptr;
        s->end = static_cast<int16_t>(end);
        s->start = static_cast<int16_t>(start);
        if (tail) tail->next = s;
        else head = s;
        tail = s;
        return s;
    }
};

// Spans of the runs of one histogram row, top first or right first.
CsSpanRecord* RowSpans(const int* row, int length, int origin, bool vertical) {
    SpanList list;
    int open = -1;
    for (int step = 0; step < length; ++step) {
        const int j = vertical ? length - 1 - step : step;
        if (row[j] != 0) {
            if (open < 0) open = j;
            continue;
        }
        if (open >= 0) {
            const bool made = vertical ? list.Append(origin + open, origin + j + 1)
                                       : list.Append(origin + j - 1, origin + open);
            if (!made) return list.head;
            open = -1;
        }
    }
    if (open >= 0) {
        if (vertical) list.Append(origin + open, origin);
        else list.Append(origin + length - 1, origin + open);
    }
    return list.head;
}

void BucketSpans(CsSpanRecord** heads, int count, const int* hist, int length, int origin, bool vertical) {
    if (!heads || count <= 0) return;
    for (int b = 0; b < count; ++b) heads[b] = nullptr;
    if (!hist || length <= 0) return;
    for (int b = 0; b < count; ++b) heads[b] = RowSpans(hist + static_cast<size_t>(b) * length, length, origin, vertical);
}

CsSpanRecord* ProjectionSpans(const int* revise, int positions, int start, bool vertical) {
    if (!revise || positions <= 0) return nullptr;
    SpanList list;
    CsSpanRecord* current = nullptr;
    int peak = 0, minimum = 0, minimumAt = 0;
    bool inValley = false;
    for (int step = 0; step < positions; ++step) {
        const int index = vertical ? positions - 1 - step : step;
        const int pos = start + index, v = revise[index];
        if (v == 0) {
            current = nullptr;
            peak = 0;
            inValley = false;
            continue;
        }
        if (!current && !(current = list.Append(pos, pos))) return list.head;
        if (!inValley) {
            if (v > peak) {
                peak = v;
            } else if (v <= peak * kValleyEnterNumerator / kValleyEnterDenominator) {
                inValley = true;
                minimum = v;
                minimumAt = pos;
            }
        } else if (v < minimum) {
            minimum = v;
            minimumAt = pos;
        } else if (v >= minimum * kValleyRiseNumerator / kValleyRiseDenominator) {
            if (vertical) current->start = static_cast<int16_t>(minimumAt + 1);
            else current->end = static_cast<int16_t>(minimumAt - 1);
            if (!(current = list.Append(minimumAt, minimumAt))) return list.head;
            peak = 0;
            inValley = false;
        }
        if (vertical) current->start = static_cast<int16_t>(pos);
        else current->end = static_cast<int16_t>(pos);
    }
    return list.head;
}

// Extent across from span s to span r of one group, and the gap from r to q.
int Extent(const CsSpanRecord* s, const CsSpanRecord* r, bool vertical) {
    return vertical ? s->end - r->start + 1 : r->end - s->start + 1;
}
int Gap(const CsSpanRecord* r, const CsSpanRecord* q, bool vertical) {
    return vertical ? r->start - q->end : q->start - r->end;
}

// True when the group's second span t, alone or reaching to any later span,
// comes nearer the size than the group does.
bool SecondSpanFitsBetter(const CsSpanRecord* t, int size, int dev, bool vertical) {
    for (const CsSpanRecord* u = t; u; u = u->next)
        if (std::abs(size - Extent(t, u, vertical)) < dev) return true;
    return false;
}

// A thin span close under a line of horizontal text, nearer to it than to
// the span after it, is the line's own underscores or underline: joined to
// the line, not made a line of its own (which the small-line removal then
// drops, or reads as a row of blanks and a dash).
bool IsUnderlineSpan(const CsSpanRecord* line, const CsSpanRecord* q, int size) {
    if (!q || size <= 0) return false;
    const int gap = Gap(line, q, false);
    if (Extent(q, q, false) * kUnderlineThinDivisor > size || gap * kUnderlineGapDivisor > size) return false;
    return !q->next || gap < Gap(q, q->next, false);
}

void MakeLines(_LNINF* region, CsSpanRecord* spans, int size, bool vertical) {
    if (!region) return;
    csLine* tail = region->firstLine;
    while (tail && tail->nextLine) tail = tail->nextLine;
    for (CsSpanRecord* s = spans; s;) {
        CsSpanRecord* r = s;
        int extent = Extent(s, s, vertical);
        int dev = std::abs(size - extent);
        bool joined = false;
        for (CsSpanRecord* q = s->next; q; q = q->next) {
            const int wider = Extent(s, q, vertical);
            if (std::abs(size - wider) > dev || Gap(r, q, vertical) > extent) break;
            r = q;
            extent = wider;
            dev = std::abs(size - wider);
            joined = true;
        }
        if (joined && SecondSpanFitsBetter(s->next, size, dev, vertical)) r = s;
        if (!vertical && IsUnderlineSpan(r, r->next, size)) r = r->next;

        csLine* line = NewLineRecord();
        if (!line) return;
        const int smaller = vertical ? r->start : s->start;
        const int larger = vertical ? s->end : r->end;
        line->extStart = line->curStart = static_cast<int16_t>(smaller);
        line->extEnd = line->curEnd = static_cast<int16_t>(larger);
        if (tail) tail->nextLine = line;
        else region->firstLine = line;
        tail = line;
        ++region->lineCount;
        s = r->next;
    }
}

}  // namespace

void CsBucketSpansH(CsSpanRecord** heads, int count, const int* hist, int length, int origin) {
    BucketSpans(heads, count, hist, length, origin, false);
}

void CsBucketSpansV(CsSpanRecord** heads, int count, const int* hist, int length, int origin) {
    BucketSpans(heads, count, hist, length, origin, true);
}

CsSpanRecord* CsProjectionSpansH(const int* revise, int positions, int start) {
    return ProjectionSpans(revise, positions, start, false);
}

CsSpanRecord* CsProjectionSpansV(const int* revise, int positions, int start) {
    return ProjectionSpans(revise, positions, start, true);
}

void CsMakeLinesH(_LNINF* region, CsSpanRecord* spans, int size) { MakeLines(region, spans, size, false); }

void CsMakeLinesV(_LNINF* region, CsSpanRecord* spans, int size) { MakeLines(region, spans, size, true); }

// The border bits of lineFlags need a border mask that no caller sets, so
// no line is ever marked.
void CsMarkBorderLinesH(_LNINF*) {}

void CsMarkBorderLinesV(_LNINF*) {}
