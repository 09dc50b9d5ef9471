// Candidate records of a box group: the readings of runs of line boxes that
// the per-character decision sends to recognition.
//
// The first record of a position says how many boxes the first reading
// merges; alternatives read other runs from the same position and hang on
// the first record's `alt` chain. Every record covers boxes i .. e of the
// piece, keeps e (local form) or base + e + 1 (absolute form) in `next`,
// takes its flags from the pitch measures and the box tests, and is classed
// by size. Recognition fills the candidates afterwards.
//
// Twins by direction code: pair tables for the run ends, the box tests and
// the size classing, the crossed table for the next-box prediction.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/line_box.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

// Flags of a new record.
constexpr uint16_t kCandGroupStart = 0x0040;  // first box carries the group mark
constexpr uint16_t kCandMarksBelong = 0x0080; // trailing (vertical: leading) marks belong to it
constexpr uint16_t kCandPitchFits = 0x0100;   // pitch ratio within 80 .. 120 %
constexpr uint16_t kCandStandAloneDot = 0x0200;
constexpr uint16_t kCandFragment = 0x0800;    // first record: fragment; merge alternative: leading dot

constexpr int kPitchFitLow = 80;     // percent of the line pitch
constexpr int kPitchFitHigh = 120;
constexpr int kNoDeviation = 1000;   // deviation of an end not measured yet
constexpr int kMaxMergeSteps = 6;    // alternatives tried by CsMergeAlternatives
constexpr uint16_t kUnrecognisedScore = 10000;

// The first record of position i. single asks for one box unless the marks
// after the run belong to it. Fatal 516 for a missing box and when no end
// gives a deviation below 1000.
_ZOK_CandInf* CsFirstCandidate(_LNINF* region, _BSBOX** boxes, int count, int i, const ZOK_RECT* rect, int single,
                               int dir);
// Up to six alternatives behind R (which starts at i), growing towards the
// run limit and then shrinking below R's end; the record behind R's former
// last alternative, or NULL when none was made.
_ZOK_CandInf* CsMergeAlternatives(_ZOK_CandInf* R, _LNINF* region, _BSBOX** boxes, int count, int i,
                                  const ZOK_RECT* rect, int dir);
// Alternatives behind R for every end from i + 1 up to the run limit that
// is not a fragment; R's first alternative.
_ZOK_CandInf* CsAlternativesBeforeRecut(_ZOK_CandInf* R, _LNINF* region, _BSBOX** boxes, int count, int i,
                                        const ZOK_RECT* rect, int dir);
// A new chain of records from i with ends first .. min(run limit, limit);
// for i below c the ends are absolute (base + end + 1). NULL when no end
// passed.
_ZOK_CandInf* CsReachingAlternatives(_LNINF* region, _BSBOX** boxes, int count, int i, int first, int limit,
                                     const ZOK_RECT* rect, int dir, int c, int base);
