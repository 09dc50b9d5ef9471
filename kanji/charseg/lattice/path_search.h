// Choosing one path through the cut lattice of a group: a sequence of
// candidate records, each starting where the one before ends (end indices
// in absolute form, so charBox[end] is the chain of the next character),
// that covers the group. The group is searched window by window (about ten
// positions each, the last two records of a window searched again as the
// start of the next) by an exhaustive depth-first walk of the alternatives;
// paths are compared by CsIsBetterPath (path_score.h). The chosen records
// are then promoted to the heads of their alternative chains.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

constexpr int kPathCapacity = 500;           // entries of a best-path buffer and of the work path
constexpr int kPathWindowPositions = 10;     // positions a window reaches past its start
constexpr int kPathWindowSlack = 5;          // the window end is looked for from 5 positions back
constexpr int kPathRecordsRevisited = 2;     // records of a window searched again in the next
constexpr int kPathNestLimit = 1000;         // nested search calls allowed
constexpr int kPathNestLimitRotating = 50;   // the same while the page orientation is probed
constexpr long kPathCallLimit = 200000;      // search calls of one window (the bench's largest: 180,375)
constexpr int kPathBrokenChain = 516;
constexpr int kPathWindowFailed = -0x10001;  // CsWindowEnd when its fatal error returns (below any position)

// The search state of one window: the length of the best path found so
// far (0 = none yet).
struct CsPathState {
    int bestLength;
};

// Search calls active now, and made in the current window (process-wide);
// both cleared before every window.
extern int csPathNesting;
extern long csPathCalls;

// Writes the chosen path of the group whose first position's head record is
// `first` and whose absolute end position is `end` into `path` (a buffer of
// `capacity` entries, cleared to NULL by the caller), NULL-terminated. The
// work path is the first row of csPathStore. A NULL first is fatal 516.
// 0, or the fatal code when no recovery frame is armed.
int CsFindBestPath(_ZOK_CandInf* first, _ZOK_CandInf** path, int capacity, int end, int dir);

// One window of the search from `record` (its alternatives first): every
// path that reaches `limit` (or stops at a missing chain) is offered to
// `best` through CsIsBetterPath; `work` holds the path under construction
// at [0, depth). Returns without searching further when record is NULL,
// depth + 1 >= capacity, depth >= workCapacity, csPathNesting is above
// its limit, or the window has made kPathCallLimit calls.
void CsSearchPaths(_ZOK_CandInf* record, _ZOK_CandInf** best, int capacity, CsPathState* state, _ZOK_CandInf** work,
                   int workCapacity, int depth, int limit, int dir);

// The end position of a window that starts at `start` and would reach
// `tentative`: the end, within ten positions from tentative - 5, of the
// head record followed by the widest gap along the line; `end` when the
// group ends inside that stretch. Fatal 516 for heads whose ends do not
// rise (kPathWindowFailed when the fatal error returns).
int CsWindowEnd(const _ZOK_CandInf* start, int tentative, int end, int dir);

// Copies n pointers and writes NULL after them (n below 1: NULL at the start).
void CsCopyPath(_ZOK_CandInf** destination, _ZOK_CandInf* const* source, int n);

// Makes each record of `path` the head of its chain, walking the positions
// from `from` up to `to` (absolute); the next position is the end of the
// record just placed. Returns to; a missing chain or path entry is fatal
// 516 (-1 when the fatal error returns).
int CsApplyPath(int from, int to, _ZOK_CandInf* const* path);
