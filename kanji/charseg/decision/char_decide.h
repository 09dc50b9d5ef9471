// The per-character decision of line segmentation.
//
// A line piece's boxes (ZOKCs_box) are grouped by `range` and carry a
// decision state in `segcount`. Each step either sends the next group to
// recognition or takes one result back and decides from its distances:
// accept the cut, re-cut a box, ask for merged or re-cut alternatives, or
// close the group, after which the best path through the group's
// alternatives is chosen. While the piece is open a candidate's `next`
// holds the index of its last box; once resolved, the absolute charBox
// index of the following character.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/line_box.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

// Decision states of a box (segcount).
constexpr int16_t kBoxReserved = -1;   // a character must start here
constexpr int16_t kBoxUntouched = 0;
constexpr int16_t kBoxSent = 1;        // the group was sent with its first candidate
constexpr int16_t kBoxMergesOut = 2;   // merge alternatives were sent
constexpr int16_t kBoxRecutsOut = 3;   // alternatives after a re-cut were sent
constexpr int16_t kBoxDecided = 4;
constexpr int16_t kBoxResolved = 5;

constexpr int kPathEntries = 500;      // best-path buffer of a group
constexpr int kReservedBoxMax = 500;   // boxes reserved by one closing step
constexpr uint16_t kFlagMergeMark = 0x0200;  // made by the merge step
constexpr int16_t kSidewaysMark = 273;       // flags2 of a sideways run

// Distances that steer the decision.
constexpr int kGoodDistance = 800;     // below: a doubtful or poor result becomes good
constexpr int kDoubtfulDistance = 850; // above: a good result becomes doubtful

// How often the decision took its rarer roads since the tally was last
// cleared (by whoever reads it: a diagnosis or a test); nothing else reads it.
struct CsDecisionTally {
    int singleRecuts = 0;       // a single box re-cut, merge alternatives asked
    int beforeRecut = 0;        // the next box re-cut, alternatives before it asked
    int reopenedPrevious = 0;   // the group before a cut box opened again
    int reservedBoxes = 0;      // boxes reserved by a closing step
    int reopenedNext = 0;       // a decided group after a kept alternative given merge alternatives
};
extern CsDecisionTally csDecisionTally;

// One step; returns the piece's (possibly re-cut) box count.
int CsDecideNextChar(_LNINF* region, int base, _BSBOX** boxes, int count, int index, const ZOK_IMAGE* image,
                     ZOK_RECT* rect, int code);
// The state of a taken result (kResultGood, kResultDoubtful, kResultPoor)
// refined from its first distance, its code and whether it is settled, and,
// for large characters under automatic rotation, from its shape.
int CsRefineResultState(const _ZOK_CandInf* rec, int s, int code);
// Resolves the group that starts at box k: ends made absolute, alternatives
// marked, the best path chosen and applied; the group is resolved and the
// decided count moves past it.
void CsResolveRange(_LNINF* region, int base, _BSBOX** boxes, int count, int k, int code);
// A run of at least five equal small square boxes from k taken as dot
// characters (・．‥…); the index after the run, or -1.
int CsTakeDotRun(_LNINF* region, int base, _BSBOX** boxes, int k, int code);

// 1 when the candidate's first code is a piece of a larger character
// (or a character made of separable pieces) in this direction.
int CsIsFragmentCode(const _ZOK_CandInf* candidate, int code);
// Horizontal text only: 1 when the character ending before box i is a
// Latin letter, digit or bracket; else 0.
int CsPrevCharClass(int i, int code);

// Piece end: boxes with a cell count of 2 lose the count; boxes no longer in
// the piece's chain are released and cleared from `boxes`.
void CsDropUnusedBoxes(_LNINF* region, _BSBOX** boxes, int count);

// Vertical text: marks every entry of a NULL-ended path with kSidewaysMark
// when the path reads like a sideways run (three or more entries whose mean
// first distance is high).
void CsMarkSidewaysRun(_ZOK_CandInf* const* path);

// Returned alternatives.
// 1 when some candidate ending, like q, at box q.last and starting in the
// group before it is state-marked or beats the head's first distance.
int CsSharesEndWithBetter(const _ZOK_CandInf* q, const _ZOK_CandInf* head, int base);
void CsPruneRecutAlternatives(_LNINF* region, int base, _ZOK_CandInf* head, _ZOK_CandInf* rec, _BSBOX** boxes,
                              int count, uint16_t mask, ZOK_RECT* rect, int code, const ZOK_IMAGE* image);
void CsKeepGoodAlternatives(_LNINF* region, int base, _ZOK_CandInf* head, _ZOK_CandInf* rec, _BSBOX** boxes,
                            int count, int k, uint16_t prev, uint16_t mask, ZOK_RECT* rect, int code,
                            const ZOK_IMAGE* image);
// Sends merge alternatives of the decided group of several boxes after q
// when q carries the mask bits and no candidate of that group does; the box
// after q waits for them only when some were made and sent.
void CsReopenNextGroup(_LNINF* region, int base, _ZOK_CandInf* q, _BSBOX** boxes, int count, uint16_t mask,
                       ZOK_RECT* rect, int code, const ZOK_IMAGE* image);

// Re-cuts inside the decision. Box k was cut into pieces (the count went
// from old to count): the group before k is opened again over the pieces,
// and its boxes get alternatives that reach into them.
void CsReopenPreviousGroup(_LNINF* region, int base, _BSBOX** boxes, int count, int old, int k, ZOK_RECT* rect,
                           int code, const ZOK_IMAGE* image);
// Box k of the group starting at `first` was cut: the boxes first .. k-1
// get alternatives reaching into the pieces, in front of their chains, and
// over the whole cut box when none of their records ends there.
void CsChainReachingAlternatives(_LNINF* region, int base, _BSBOX** boxes, int count, int old, int k, int first,
                                 ZOK_RECT* rect, int code, const ZOK_IMAGE* image);

// The loop guard of idle steps: empty it (area start).
void CsResetLoopGuard();
// Counts an idle step (every box sent, no result waiting); returns true when
// the same idle step has repeated so often that the piece must be forced
// finished.
bool CsLoopGuardIdle(int base, int count, int regionIndex, int code, const ZOK_RECT* rect);
