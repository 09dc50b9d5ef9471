// Constant code tables of segmentation's line, pitch and code rules.
//
// The tables live in the area's work memory: the carving of the arenas
// points each pointer below at its slot, and CsInitPunctTables copies the
// fixed contents in whenever the arenas are newly allocated. Codes are
// Shift-JIS. Tables that hold the same codes keep separate storage.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/charseg/memory/pointer_slot.h"
#include "kanji/charseg/memory/work_records.h"

// Second arena, first group.
extern uint16_t* csVoicedKana;       // 53 kana with a voicing or half-voicing mark
extern CsRangePair* csRatioWindows;  // 13
extern uint16_t* csLineLikeCodes;    // 21
extern uint16_t* csSmallMarkCodes;   // 12
extern uint16_t* csPunctMarkCodes;   // 11
extern CsRangePair* csRatioClasses;  // 5
extern uint16_t* csThinShapeCodes;   // 10
extern CsRangePair* csClassGroups;   // 5
extern uint16_t* csBracketOneCodes;  // 7
extern uint16_t* csDashCodes;        // 6
extern int16_t* csClassBits;         // 6
extern uint8_t* csBitMask;           // 8: 0x80 >> i
extern int16_t* csClassNext;         // 4
extern int16_t* csClassFlag;         // 4
extern uint8_t* csEndMask;           // 8: leftmost i + 1 bits
extern uint16_t* csToriCodes;        // 4
extern uint8_t* csStartMask;         // 8: 0xFF >> i
extern uint16_t* csOneCodesA;        // 3
extern uint16_t* csJCodes;           // 3
extern uint16_t* csKoNiCodes;        // 3
extern uint16_t* csOneCodesB;        // 3
extern uint16_t* csCommaRepeatCodes; // 2
extern uint16_t* csSingleQuoteCodes; // 2
// Second arena, second group.
extern uint16_t* csCommaPeriodCodes;
extern uint16_t* csKaCodesA;
extern uint16_t* csMaYoCodes;
extern uint16_t* csFiveSixCodes;
extern uint16_t* csRepeatMarkCodes;
extern uint16_t* csTsuCodes;
extern uint16_t* csKaCodesB;
// Second arena, single codes.
extern uint16_t* csNineCode;
extern uint16_t* csNichiCode;
extern uint16_t* csOpenSquareCode;
extern uint16_t* csCloseSquareCode;
extern uint16_t* csHiraRepeatCode;
extern uint16_t* csKiCode;
extern uint16_t* csCloseCornerCode;
extern uint16_t* csDakutenCode;
extern uint16_t* csSoCode;
// First arena.
extern uint16_t* csKanaDashCodes;  // 14
extern uint16_t* csBSCodes;        // 2

// One table: where its pointer is, its fixed contents and their size.
struct CsConstTable {
    CsPointerSlot slot;
    const void* source;
    size_t elementBytes;
    size_t count;
};

// The groups in arena order.
enum class CsTableGroup { kSecondLeading, kSecondMiddle, kSecondSingles, kFirst };
const CsConstTable* CsConstTables(CsTableGroup group, size_t* count);

// Copies every table's contents to where its pointer points (tables whose
// pointer is NULL are skipped).
void CsInitPunctTables();
// Sets every table pointer to NULL.
void CsClearPunctTablePointers();
// Whether `code` is one of the entries of the code table that `table`
// points at (one of the 16-bit tables above); false when `table` is NULL or
// is not the current pointer of a table.
bool CsCodeInTable(const uint16_t* table, uint16_t code);
