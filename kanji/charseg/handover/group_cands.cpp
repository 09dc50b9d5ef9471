// Candidate records of a box group: the first reading of a position and the
// alternatives added to it.
//
// The first reading takes the run of boxes from i that keeps box i's group
// mark and fits within the line size. When the run could be read in more
// than one way, every shorter end is measured by the pitch the run would
// have next to the run after it; the end closest to the line's pitch and
// the one after it compete, the marks that belong to a character and a dot
// that leads the next one deciding between them. Alternatives try the other
// ends within the line size. Every record is flagged by what the tests saw
// and classed by size with the pitch measure taken for it.
#include "kanji/charseg/handover/group_cands.h"

#include <algorithm>
#include <cstdlib>

#include "kanji/charseg/decision/box_tests.h"
#include "kanji/charseg/driver/direction_code.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/cells/pitch_estimate.h"
#include "kanji/charseg/decision/run_ends.h"
#include "kanji/charseg/cells/size_classes.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {
constexpr int kPitchCentre = 100;  // percent: the line's own pitch

using CsClassifyFn = void (*)(_LNINF*, _ZOK_CandInf*, CsSizeRatio*, _BSBOX**, int, int);
constexpr CsTwinTable<CsClassifyFn> kClassify = CsPairTwins<CsClassifyFn>(CsClassifyBoxSizeH, CsClassifyBoxSizeV);
using CsRunWithinFn = int (*)(_BSBOX**, int, int, int);
constexpr CsTwinTable<CsRunWithinFn> kRunWithin = CsPairTwins<CsRunWithinFn>(CsRunWithinH, CsRunWithinV);

bool InPitchRange(int ratio) { return ratio >= kPitchFitLow && ratio <= kPitchFitHigh; }

bool Usable(const _LNINF* region, _BSBOX** boxes, int count, int i, int dir) {
    return region && region->curLine && boxes && CsIsDirectionCode(dir) && count > 0 && i >= 0 && i < count &&
           boxes[i];
}

int RunLimit(const _LNINF* region, _BSBOX** boxes, int count, int i, int dir) {
    return CsTwin(kRunWithin, dir)(boxes, count, i, region->curLine->lineSize);
}

bool MarksBelong(_BSBOX** boxes, int s, int e, int dir) { return CsTwin(csMarksBelong, dir)(boxes, s, e) != 0; }

// The dot test over s .. e: fragment and dot as the test reports them.
void DotTest(const _LNINF* region, _BSBOX** boxes, int s, int e, int dir, int* fragment, int* dot) {
    *fragment = 0;
    *dot = 0;
    CsTwin(csDotOrFragment, dir)(region, boxes, s, e, fragment, dot);
}

// A record over i .. e with `next` = end, the next box predicted from box i.
_ZOK_CandInf* NewRecord(_LNINF* region, _BSBOX** boxes, int i, int e, intptr_t end, const ZOK_RECT* rect,
                        int dir) {
    CsTwin(csPredictNextBox, dir)(region, boxes[i], rect);
    _ZOK_CandInf* record = CsNewGroupCandidate(boxes, i, e);
    if (record) SetBoxNextIndex(record, end);
    return record;
}

void Classify(_LNINF* region, _ZOK_CandInf* record, const int16_t* pitch, _BSBOX** boxes, int i, int e, int dir) {
    CsSizeRatio measure{pitch[0], pitch[1]};
    CsTwin(kClassify, dir)(region, record, &measure, boxes, i, e);
}

// An alternative over i .. e that is not a fragment: flagged for a dot,
// measured and classed; NULL for a fragment. With `full`, the marks, the
// pitch fit and the leading dot (against run end c) are flagged too.
_ZOK_CandInf* Alternative(_LNINF* region, _BSBOX** boxes, int count, int i, int e, intptr_t end,
                          const ZOK_RECT* rect, int dir, bool full, int c) {
    int fragment = 0, dot = 0;
    DotTest(region, boxes, i, e, dir, &fragment, &dot);
    if (fragment) return nullptr;
    const bool leading =
        full && CsIsLeadingDot(boxes, i, e, c, region->curLine->charWidth, dir) != 0;
    _ZOK_CandInf* record = NewRecord(region, boxes, i, e, end, rect, dir);
    if (!record) return nullptr;
    int16_t pitch[kPitchEstimateSize];
    int16_t gaps[kGapStatsSize];
    CsRunPitchStats(region, boxes, count, i, e, pitch, gaps, dir);
    if (full) {
        record->nominee[0].score = kUnrecognisedScore;
        if (MarksBelong(boxes, i, e, dir)) record->flags |= kCandMarksBelong;
        if (InPitchRange(pitch[1])) record->flags |= kCandPitchFits;
        if (leading) record->flags |= kCandFragment;
    }
    if (dot) record->flags |= kCandStandAloneDot;
    Classify(region, record, pitch, boxes, i, e, dir);
    return record;
}

// One measured end of the first reading.
struct EndChoice {
    int end;
    int deviation = kNoDeviation;
    bool set = false;
    int16_t pitch[2 * kPitchEstimateSize] = {kNotMeasured, kNotMeasured, kNotMeasured, kNotMeasured};
};

// Picks between the end closest to the line pitch and the runner-up.
// Returns false when either was never measured.
bool ChooseEnd(_LNINF* region, _BSBOX** boxes, int count, int i, int e, int dir, int* d, int16_t* measure,
               bool* shape, bool* ok1) {
    EndChoice best{e}, second{e};
    for (int k = e; k >= i; --k) {
        EndChoice here{k};
        int16_t gaps[2 * kGapStatsSize];
        CsTwoRunPitchStats(region, boxes, count, i, k, here.pitch, gaps, dir);
        const int r1 = here.pitch[1];
        here.deviation = r1 == kNotMeasured ? 0 : std::abs(r1 - kPitchCentre);
        here.set = true;
        if (here.deviation < best.deviation) {
            second = best;
            best = here;
        } else if (here.deviation < second.deviation) {
            second = here;
        }
    }
    if (!best.set || !second.set) return false;
    const int rB1 = best.pitch[1], rB2 = best.pitch[3];
    const int rS1 = second.pitch[1], rS2 = second.pitch[3];
    const bool okB1 = InPitchRange(rB1) || rB1 == kNotMeasured;
    const bool okB2 = InPitchRange(rB2) || rB2 == kNotMeasured;
    const bool okS1 = InPitchRange(rS1);
    const bool okS2 = InPitchRange(rS2) || rS2 == kNotMeasured;
    const bool hB = MarksBelong(boxes, i, best.end, dir);
    const bool hS = MarksBelong(boxes, i, second.end, dir);
    const int charWidth = region->curLine->charWidth;
    const bool tB = CsIsLeadingDot(boxes, i, best.end, e, charWidth, dir) != 0;
    const bool tS = CsIsLeadingDot(boxes, i, second.end, e, charWidth, dir) != 0;
    bool takeBest;
    if (best.end < second.end)
        takeBest = (hB || hB == hS) && (!tB || tS) && okB1 && (!okS1 || (okB2 && !okS2) || hB || tS);
    else
        takeBest = !((!hB && hS) || (tB && !tS));
    const EndChoice& taken = takeBest ? best : second;
    *d = taken.end;
    measure[0] = taken.pitch[0];
    measure[1] = taken.pitch[1];
    *shape = takeBest ? hB : hS;
    *ok1 = takeBest ? okB1 : okS1;
    return true;
}

_ZOK_CandInf* LastOfChain(_ZOK_CandInf* record) {
    while (record->alt) record = record->alt;
    return record;
}

}  // namespace

_ZOK_CandInf* CsFirstCandidate(_LNINF* region, _BSBOX** boxes, int count, int i, const ZOK_RECT* rect, int single,
                               int dir) {
    if (!Usable(region, boxes, count, i, dir)) {
        CsFatalError(kBrokenChain);
        return nullptr;
    }
    const int e = CsRunEnd(boxes, count, i, region->curLine->lineSize, dir);
    const uint16_t first = boxes[i]->flags;
    const bool marked = (first & kBoxGroupMark) != 0;
    int d = e;
    int16_t measure[kPitchEstimateSize] = {kNotMeasured, kNotMeasured};
    bool shape = false, ok1 = false, measured = false;
    const bool simple = e == i || e == count - 1 || (boxes[e + 1] && (boxes[e + 1]->flags & kBoxGroupMark)) ||
                        marked || (first & kBoxDotRun);
    if (simple) {
        shape = MarksBelong(boxes, i, e, dir);
    } else {
        if (!ChooseEnd(region, boxes, count, i, e, dir, &d, measure, &shape, &ok1)) {
            CsFatalError(kBrokenChain);
            return nullptr;
        }
        measured = true;
    }
    if (!measured) {
        int16_t gaps[kGapStatsSize];
        CsRunPitchStats(region, boxes, count, i, d, measure, gaps, dir);
        ok1 = InPitchRange(measure[1]);
    }
    if (single && !shape) d = i;
    _ZOK_CandInf* record = NewRecord(region, boxes, i, d, d, rect, dir);
    if (!record) return nullptr;
    if (marked) record->flags |= kCandGroupStart;
    if (shape) record->flags |= kCandMarksBelong;
    if (ok1) record->flags |= kCandPitchFits;
    int fragment = 0, dot = 0;
    DotTest(region, boxes, i, d, dir, &fragment, &dot);
    if (fragment) record->flags |= kCandFragment;
    if (dot) record->flags |= kCandStandAloneDot;
    Classify(region, record, measure, boxes, i, d, dir);
    return record;
}

_ZOK_CandInf* CsMergeAlternatives(_ZOK_CandInf* R, _LNINF* region, _BSBOX** boxes, int count, int i,
                                  const ZOK_RECT* rect, int dir) {
    if (!R || !Usable(region, boxes, count, i, dir)) {
        CsFatalError(kBrokenChain);
        return nullptr;
    }
    _ZOK_CandInf* last = LastOfChain(R);
    const int e0 = static_cast<int>(GetBoxNextIndex(R));
    const int c = RunLimit(region, boxes, count, i, dir);
    bool growing = e0 < c;
    const int steps = std::min(kMaxMergeSteps, std::max(e0, c) - i);
    _ZOK_CandInf* tail = R;
    _ZOK_CandInf* r = R->alt;
    for (int step = 0; step < steps; ++step) {
        const int tailEnd = static_cast<int>(GetBoxNextIndex(tail));
        int e;
        if (growing && tailEnd == c) {
            growing = false;
            e = e0 - 1;
        } else if (growing) {
            e = tailEnd + 1;
        } else {
            // A shrink step retries e0 - 1 while tail still stands on the
            // grown side.
            e = std::min(tailEnd, e0) - 1;
        }
        if (e < i || e >= count) break;
        if (r && GetBoxNextIndex(r) == e) {
            r = r->alt;
            continue;
        }
        _ZOK_CandInf* s = Alternative(region, boxes, count, i, e, e, rect, dir, true, c);
        if (!s) continue;
        s->alt = tail->alt;
        tail->alt = s;
        tail = s;
    }
    return last->alt;
}

_ZOK_CandInf* CsAlternativesBeforeRecut(_ZOK_CandInf* R, _LNINF* region, _BSBOX** boxes, int count, int i,
                                        const ZOK_RECT* rect, int dir) {
    if (!R || !Usable(region, boxes, count, i, dir)) {
        CsFatalError(kBrokenChain);
        return nullptr;
    }
    const int c = RunLimit(region, boxes, count, i, dir);
    _ZOK_CandInf* behind = R;
    for (int e = i + 1; e <= c && e < count; ++e) {
        _ZOK_CandInf* s = Alternative(region, boxes, count, i, e, e, rect, dir, false, c);
        if (!s) continue;
        s->alt = behind->alt;
        behind->alt = s;
        behind = s;
    }
    return R->alt;
}

_ZOK_CandInf* CsReachingAlternatives(_LNINF* region, _BSBOX** boxes, int count, int i, int first, int limit,
                                     const ZOK_RECT* rect, int dir, int c, int base) {
    if (!Usable(region, boxes, count, i, dir) || base < 0) {
        CsFatalError(kBrokenChain);
        return nullptr;
    }
    const int f = std::min(limit, RunLimit(region, boxes, count, i, dir));
    if (f < first) return nullptr;
    _ZOK_CandInf* head = nullptr;
    _ZOK_CandInf* tail = nullptr;
    for (int e = std::max(first, i); e <= f && e < count; ++e) {
        const intptr_t end = i < c ? static_cast<intptr_t>(base) + e + 1 : e;
        _ZOK_CandInf* s = Alternative(region, boxes, count, i, e, end, rect, dir, false, c);
        if (!s) continue;
        if (tail)
            tail->alt = s;
        else
            head = s;
        tail = s;
    }
    return head;
}
