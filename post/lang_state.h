// Module-wide state of the language processor: the limit flag, the current
// segment, and the work areas of one ZOKLangProcessor call (lattice,
// position ranges, pseudo-word store, paths).
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

namespace post {

constexpr int kSegmentMax = 50;
constexpr int kLatticeMax = 250;
constexpr int kStoreCells = 150;
constexpr int kPathSlots = 10;   // at most 9 are used
constexpr int kPathEntries = 50; // at most 49 are used

// Character classes of Shift-JIS codes.
enum CharClass : int {
    kClassKanji = 0, kClassHiragana = 1, kClassUpper = 2, kClassLower = 3, kClassKatakana = 4,
    kClassStop = 5, kClassComma = 6, kClassOther = 7, kClassDigit = 8, kClassWo = 9, kClassSpace = 11,
    kClassLongVowel = 12, kClassNewline = 18, kClassLatin = 19,
};

constexpr uint16_t kCodeWo = 0x82F0;
constexpr uint16_t kCodeO = 0x82A8;          // お
constexpr uint16_t kCodeGo = 0x82B2;         // ご
constexpr uint16_t kCodeSmallI = 0x82A1;     // ぃ
constexpr uint16_t kCodeStop = 0x8142;       // 。
constexpr uint16_t kCodeIchi = 0x88EA;       // 一
constexpr uint16_t kFlagDecided = kFlagSettled | kFlagLangChanged;

enum EntrySource : uint8_t { kSourceJoin = 0, kSourceClass = 1, kSourcePseudo = 2, kSourceUser = 3, kSourceTerm = 4 };

struct LatticeEntry {
    uint8_t source;
    uint16_t endPos;
    uint16_t rank;
    uint32_t wordOffset;
    int32_t score;
    uint32_t termDict;
};

struct PositionRange {
    int16_t first;
    int16_t last;
};

// Score sums are kept in 32 bits while a path is walked (49 entries of up
// to 2000 would overflow 16 bits); the averages stored after finishing fit.
struct LatticePath {
    uint32_t entries[kPathEntries];
    uint16_t positions[kPathEntries];  // end position at which each entry was taken
    int16_t count;
    int32_t scoreSum;
    int32_t classSum;
    int16_t score;       // after finishing: average entry score
    int16_t classScore;  // after finishing: averaged class score
};

// The four work areas of one call, each its own block from basis.
struct LangWork {
    LatticeEntry* lattice;   // kLatticeMax entries
    int latticeCount;
    PositionRange* ranges;   // kSegmentMax positions
    uint16_t* store;         // kStoreCells pseudo-word cells
    int storeFill;
    LatticePath* paths;      // kPathSlots paths
    int pathCount;
    int mode;  // 0 exact, 1 full
};

struct Segment {
    _ZOK_CandInf* chars[kSegmentMax];
    int16_t used[kSegmentMax];
    int length;
    int process;
};

extern int g_limitUsedFlag;
extern Segment g_segment;
extern LangWork* g_work;

// Allocates the four work areas into g_work (1 when one fails: those
// obtained are freed); FreeLangWork frees them and clears g_work.
int AllocLangWork();
void FreeLangWork();

int CharClassOf(uint16_t code);
int CountUsedCandidates(const _ZOK_CandInf* record);

inline uint16_t CodeAt(int position, int rank) { return g_segment.chars[position]->nominee[rank].code; }
inline bool IsNewlineAt(int position) { return CodeAt(position, 0) == kLineEndCode; }
inline bool IsSettledAt(int position) { return (g_segment.chars[position]->flags & kFlagSettled) != 0; }

// Lattice (word lattice over the current segment).
int BuildLattice();
int EntryLength(const LatticeEntry& e);
int EntryClassScore(const LatticeEntry& e);
// The record of an entry in its list and the cell where its stored characters start.
const uint16_t* EntryRecord(const LatticeEntry& e, int* firstCharCell);
int AddWordsAt(int rank, int position);
void OrderEntriesAt(int position);

// Path search and application.
int SearchPaths(int mode);
void SettlePathChars(int path);
void ApplyPath(int path);
void PromoteCandidate(int position, uint16_t code);
int EntriesConnect(int a, int b);

// Segments.
int CutNextSegment(_ZOK_CandInf* first, int* flag);
int FindSegmentBreak();
bool MayFollow(int a, int b);
int WordStartPosition(const LatticeEntry& e);

}  // namespace post
