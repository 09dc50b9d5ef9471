// Comparing two paths through the cut lattice. Records common to both
// paths cancel out; each differing record counts by its first distance
// (floored at 740 while it takes part), corrected by code-dependent terms:
// a record term for shapes that read badly alone (bars, dots, narrow
// kanji) and a pair term for a record read against two records of the
// other path over the same span (〇 against （）, 二 against 一 over 一,
// ...). The candidate wins when its mean over its own differing records is
// lower. Direction code 0 is horizontal; the record term takes only code 1
// as vertical, the pair term and the neighbour test every code but 0.
#pragma once
#include <algorithm>
#include <cstdint>

#include "kanji/common/records/box_index.h"
#include "kanji/common/candidates/cand_inf.h"

constexpr uint16_t kPathDistanceFloor = 740;  // distances below are raised while compared
constexpr int kPathTouchPenalty = 69;         // a differing record that touches the one before
constexpr int kPathPlainBonus = 10;           // per record of a path without kanji (other than 一)
constexpr int kPathPlainMinRecords = 5;       // records a path needs for that bonus

// The absolute end position of a record of a resolved group.
inline int CsPathEnd(const _ZOK_CandInf* record) { return static_cast<int>(GetBoxNextIndex(record)); }

// The shapes of the small marks both terms look for: a dot's longer side
// against its shorter, at most (percent), and a tick's height against its
// width, at least.
constexpr int kPathDotSquarePercent = 150;
constexpr int kPathTickTallRatio = 2;

// A box whose longer side is at most `percent` of its shorter.
inline bool CsSquareWithin(const ZOK_RECT& box, int percent) {
    return std::max(box.width, box.height) * 100 <= percent * std::min(box.width, box.height);
}
// A box with ink at least twice as tall as wide.
inline bool CsThinTick(const ZOK_RECT& box) { return box.width > 0 && box.height >= kPathTickTallRatio * box.width; }

// 1 when `candidate` (candidateLength records) is better than `bestPath`
// (bestLength records; 0 = no best yet, so any candidate wins), else 0.
// Raises the first distance of every differing record compared to 740.
int CsIsBetterPath(_ZOK_CandInf* const* bestPath, int bestLength, _ZOK_CandInf* const* candidate, int candidateLength,
                   int dir);
// The code-dependent term of path[i] among its neighbours (length records).
int CsRecordTerm(_ZOK_CandInf* const* path, int i, int length, int dir);
// The term of path[i] against other[j] and other[j + 1] (otherLength
// records); negative favours path's reading.
int CsPairScoreTerm(_ZOK_CandInf* const* path, int i, _ZOK_CandInf* const* other, int j, int otherLength, int dir);
// 1 when path[i] touches path[i - 1] along the line (vertical text: and
// their heights differ by more than a fifth), else 0; 0 for i = 0.
int CsTouchesPrev(_ZOK_CandInf* const* path, int i, int dir);
