// Code-class tests of recognised boxes: table look-ups and code ranges on
// the first candidate code.
#include "kanji/charseg/rules/code_tests.h"

#include "kanji/charseg/rules/punct_tables.h"

namespace {
// The range leaves out the katakana that follow ン: 0x8394 (ヴ), 0x8395 (ヵ) and 0x8396 (ヶ) give 0
// unless a table holds them.
constexpr uint16_t kKatakanaFirst = 0x8341;  // ァ
constexpr uint16_t kKatakanaLast = 0x8393;   // ン

// Reads the record unchecked, so each caller tests for NULL first.
uint16_t FirstCode(const _ZOK_CandInf* record) { return record->nominee[0].code; }
}  // namespace

int CsIsSmallMarkCodeH(const _ZOK_CandInf* record) {
    if (!record) return 0;
    const uint16_t c = FirstCode(record);
    // Horizontal text also counts punctuation as small marks: ： (0x8146) gives 1 here and 0 in the
    // vertical twin.
    return CsCodeInTable(csSmallMarkCodes, c) || CsCodeInTable(csPunctMarkCodes, c);
}

int CsIsSmallMarkCodeV(const _ZOK_CandInf* record) {
    if (!record) return 0;
    return CsCodeInTable(csSmallMarkCodes, FirstCode(record));
}

int CsIsKatakanaLikeCode(const _ZOK_CandInf* record) {
    if (!record) return 0;
    const uint16_t c = FirstCode(record);
    // The range needs no table, so it answers even while the pointers are NULL; the table adds
    // shapes such as 一 and 八.
    return (c >= kKatakanaFirst && c <= kKatakanaLast) || CsCodeInTable(csThinShapeCodes, c);
}

int CsIsVoicedKanaCode(const _ZOK_CandInf* record) {
    if (!record) return 0;
    return CsCodeInTable(csVoicedKana, FirstCode(record));
}

int CsIsLineLikeCodeH(const _ZOK_CandInf* record) {
    if (!record) return 0;
    return CsCodeInTable(csLineLikeCodes, FirstCode(record));
}

int CsIsConfusableCodeH(const _ZOK_CandInf* record) {
    if (!record) return 0;
    return CsCodeInTable(csKanaDashCodes, FirstCode(record));
}

int CsCodeTestNone(const _ZOK_CandInf*) { return 0; }

const CsTwinTable<CsCodeTest> csSmallMarkTestByCode = CsRepeatedTwins<CsCodeTest>(CsIsSmallMarkCodeH, CsIsSmallMarkCodeV);
// The vertical entry is a real function returning 0, so callers can call through it without a
// check.
const CsTwinTable<CsCodeTest> csConfusableTestByCode = CsRepeatedTwins<CsCodeTest>(CsIsConfusableCodeH, CsCodeTestNone);
const CsTwinTable<CsCodeTest> csLineLikeTestByCode = CsRepeatedTwins<CsCodeTest>(CsIsLineLikeCodeH, CsCodeTestNone);
