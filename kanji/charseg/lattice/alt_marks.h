// Marking the alternative readings of a resolved group before its path search.
//
// A group of positions start .. end - 1 (charBox indices, end indices of the
// records already absolute) has one chain of candidate records per position.
// Every record is marked accepted (0x0400) when it is a plausible reading of
// its boxes, or doubtful (0x0800) when its span is suspect: first by rules
// chosen by the record's first code, then (horizontal reading only) by two
// run passes over chains of alphanumeric, bracket and mark records, then by
// a fallback for each undecided position, and finally every well-recognised
// record is accepted. The lattice of the group ends at `end`: a record ending
// there has no followers here (the chain at `end` belongs to the next group,
// whose ends are not yet absolute).
//
// The work arrays hold one entry per position (index position - start):
// ruleHit (a per-code rule accepted a record there), decided (the position's
// reading is decided) and link (the position a run of class records came
// from, -1 when none). Malformed groups and path overflows leave through the
// area's recovery frame with 516.
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/region_records.h"

// Record flags read and written by the marking.
constexpr uint16_t kAltRecogStateMask = 0x0003;  // recognition state
constexpr uint16_t kAltRecogStateGood = 0x0002;
constexpr uint16_t kAltAlnum = 0x0004;           // full-width digit or Latin letter
constexpr uint16_t kAltClassMarks = 0x0018;      // class-table code or bracket
constexpr uint16_t kAltMarkCode = 0x0020;        // code of the mark table
constexpr uint16_t kAltAnyClass = 0x001C;
constexpr uint16_t kAltMade40 = 0x0040;          // marks set when the record was made
constexpr uint16_t kAltMade80 = 0x0080;
constexpr uint16_t kAltMade100 = 0x0100;
constexpr uint16_t kAltAccepted = 0x0400;
constexpr uint16_t kAltDoubtful = 0x0800;

constexpr int kAltGroupPositions = 1000;         // entries of each work array
constexpr unsigned kAltGoodDistance = 1200;      // first distances below it are accepted at the end
constexpr int kAltPathRows = 100;                // rows of a path marking
constexpr int kAltPathRowLength = 500;           // records per row of csPathStore
constexpr int kAltBrokenGroup = 516;

// Marks every record of the chains charBox[start .. end - 1]; line is the
// region record (its prevFlags is read), dir the direction code 0-3.
void CsMarkAlternatives(const _LNINF* line, int start, int end, int dir);

// Per-code rules of one record at `position`; they set the record's marks
// and, when they accept it, ruleHit and decided of the position.
using CsCodeRules = void (*)(int position, int start, int end, _ZOK_CandInf* record, int16_t* ruleHit,
                             int16_t* decided);
void CsCodeRulesH(int position, int start, int end, _ZOK_CandInf* record, int16_t* ruleHit, int16_t* decided);
void CsCodeRulesV(int position, int start, int end, _ZOK_CandInf* record, int16_t* ruleHit, int16_t* decided);
// Codes 0 and 2 read horizontally, 1 and 3 vertically.
extern const CsTwinTable<CsCodeRules> csCodeRulesByCode;

// The run passes (horizontal reading; codes 1 and 3 have none).
using CsRunPass = void (*)(const _LNINF* line, int start, int end, int16_t* ruleHit, int16_t* decided,
                           int16_t* link);
void CsClassRunPass(const _LNINF* line, int start, int end, int16_t* ruleHit, int16_t* decided, int16_t* link);
void CsMark20RunPass(const _LNINF* line, int start, int end, int16_t* ruleHit, int16_t* decided, int16_t* link);
extern const CsTwinTable<CsRunPass> csClassRunPassByCode;
extern const CsTwinTable<CsRunPass> csMark20RunPassByCode;

// The fallback for one undecided position; returns its new decided value.
using CsSettlePosition = int (*)(int position, int start, int end, const int16_t* decided, const int16_t* ruleHit);
int CsSettlePositionA(int position, int start, int end, const int16_t* decided, const int16_t* ruleHit);
int CsSettlePositionB(int position, int start, int end, const int16_t* decided, const int16_t* ruleHit);
extern const CsTwinTable<CsSettlePosition> csSettlePositionByCode;

// Path markings from the records of `chain` towards `goal`: every path of
// filtered records that meets the goal is accepted (rows in csPathStore).
void CsAcceptClassPaths(_ZOK_CandInf* chain, int goal, int end);
void CsAcceptPlainPaths(_ZOK_CandInf* chain, int goal, int end);
void CsAcceptNon20Paths(_ZOK_CandInf* chain, int goal, int end);
