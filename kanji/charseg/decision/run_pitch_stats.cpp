// Pitch estimates and gap statistics of runs of the current piece, as the
// merge step asks them: the run (or two runs) from s, the runs after it
// found by the run ends of the piece, their measures within the piece's
// largest cell, and the pitch each run would have as one character against
// the piece's pitch.
#include "kanji/charseg/cells/pitch_estimate.h"
#include "kanji/charseg/decision/run_ends.h"

namespace {

bool PieceOf(const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int code) {
    return region && region->curLine && boxes && CsIsDirectionCode(code) && s >= 0 && s <= e && e < n;
}

}  // namespace

void CsRunPitchStats(const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int16_t* pitchOut,
                     int16_t* gapOut, int code) {
    if (!pitchOut || !gapOut) return;
    pitchOut[0] = pitchOut[1] = kNotMeasured;
    for (int i = 0; i < kGapStatsSize; ++i) gapOut[i] = kNotMeasured;
    if (!PieceOf(region, boxes, n, s, e, code)) return;
    const csLine* line = region->curLine;
    const int f = CsRunEnd(boxes, n, e + 1, line->lineSize, code);
    int16_t m[kRunMeasureCount];
    CsTwin(csRunMeasures, code)(region, boxes, n, s, e, f, line->lineSize, m);
    CsCharPitch(pitchOut, &m[kRunPrevLength], &m[kRunLength], &m[kRunNextLength], line->pitch);
    CsRunGapStats(gapOut, boxes, n, s, e, CsTwin(csTypicalGap, code)(line), code);
}

void CsTwoRunPitchStats(const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int16_t* pitchOut,
                        int16_t* gapOut, int code) {
    if (!pitchOut || !gapOut) return;
    for (int i = 0; i < 2 * kPitchEstimateSize; ++i) pitchOut[i] = kNotMeasured;
    for (int i = 0; i < 2 * kGapStatsSize; ++i) gapOut[i] = kNotMeasured;
    if (!PieceOf(region, boxes, n, s, e, code) || e >= n - 1) return;
    const csLine* line = region->curLine;
    const int e2 = CsRunEnd(boxes, n, e + 1, line->lineSize, code);
    const int f = CsRunEnd(boxes, n, e2 + 1, line->lineSize, code);
    int16_t m[kTwoRunMeasureCount];
    CsTwin(csTwoRunMeasures, code)(region, boxes, n, s, e, e2, f, line->lineSize, m);
    CsCharPitch(pitchOut, &m[kTwoPrevLength], &m[kTwoLength1], &m[kTwoLength2], line->pitch);
    CsCharPitch(pitchOut + kPitchEstimateSize, &m[kTwoLength1], &m[kTwoLength2], &m[kTwoLength3], line->pitch);
    const int typical = CsTwin(csTypicalGap, code)(line);
    CsRunGapStats(gapOut, boxes, n, s, e, typical, code);
    CsRunGapStats(gapOut + kGapStatsSize, boxes, n, e + 1, e2, typical, code);
}
