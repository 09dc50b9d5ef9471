// The chain-dictionary re-check of a line: poorly read kana and kanji are
// read again by the printed-character chain dictionary against the chain
// class of their first code, and their candidates are rewritten when that
// reading is clearly sure; then context corrections run over the line.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

// The gate, set from the main classifier's distances on designs its
// dictionaries never saw (docs/deviations.md): from 550 on a first candidate
// left open is wrong often enough, and a settled kanji from 700 on, for the
// chain dictionary's reading to gain more than it breaks.
constexpr int kRecheckSettledDistance = 700;  // a settled kanji from this distance is read again
constexpr int kRecheckMinDistance = 550;      // nothing better than this is read again
// Categories of the coarse order scored by the discriminant in a re-reading
// (the instance's own shortlist is 100): on held-out designs 30 and 20 read
// alike and better than 100, at a fifth of the discriminant's time.
constexpr int kRecheckShortlist = 20;
constexpr int kRecheckMinSide = 3;            // boxes must be wider and taller than this (dots)
constexpr int kRecheckSureGap = 30;           // chain result: second at least this above the first
constexpr int kRecheckSettleGap = 90;         // above this the record becomes settled
constexpr int kBandMinSide = 5;               // dots; smaller boxes do not measure the band
constexpr int kBandNoCharacter = -1;
constexpr int kBandNoWideCharacter = -2;
constexpr uint32_t kItalicReadMark = 0x2;     // marks: read by the italic pass

// Chain classes of the printed-character dictionary.
constexpr uint32_t kChainClassHiragana = 0x100;
constexpr uint32_t kChainClassKatakana = 0x200;
constexpr uint32_t kChainClassKanji = 0x20;

// The line band from the first record of a line to its line end: 0 with the
// mean far and near edges; -1 or -2 (both outputs 0) when no character is
// large (wide) enough.
int LineBand(const _ZOK_CandInf* first, int* farEdge, int* nearEdge, int vertical);
// 1 for a small kana by the romanisation table, else 0.
int IsSmallKana(uint16_t code);
// 1 when h is the small form of c (the real small/large pairs).
int IsSmallFormOf(uint16_t h, uint16_t c);
// 1 when the record qualifies for the re-check; *chainClass gets its class.
int IsRecheckCandidate(const _ZOK_CandInf* record, uint32_t* chainClass);
// The unvoiced kana of a voiced or semi-voiced kana (が -> か, ぱ -> は,
// ヴ -> ウ); any other code is its own.
uint16_t UnvoicedKanaOf(uint16_t code);
// 1 when h and c are one kana with and without a voicing mark (か/が, は/ぱ),
// not two marks of one kana (ば/ぱ).
int DiffersByAVoicingMark(uint16_t h, uint16_t c);
// 1 when a chain result may rewrite a record of first code oldCode: a code,
// a first distance above 0, a second at least kRecheckSureGap above it, not
// the small form of oldCode and not oldCode with a voicing mark added or
// dropped.
int IsUsableChainResult(const _ZOK_CandInf* result, uint16_t oldCode);
// The rewrite of a record by a chain result (first distance above 0).
void RewriteByChainResult(_ZOK_CandInf* record, const _ZOK_CandInf* result);
void RecheckWithChainDic(_ZOK_CandInf* chain, const ZOK_IMAGE* image, int vertical);

// Context corrections over the chain (see chain_corrections.cpp).
void ChainCorrections(_ZOK_CandInf* chain, int vertical);
// 1 for the kanji and kana that follow numerals (counters and units).
int IsNumeralCompanion(uint16_t code);
