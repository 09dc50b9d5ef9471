// The window-by-window search of a group's paths and the promotion of the
// chosen records. A window starts at a head record and runs to the end
// CsWindowEnd picks (where the widest gap along the line falls, so that a
// window boundary seldom splits a character); every path of the window is
// enumerated depth first, alternatives of a position before the positions
// after it, and the best one is kept. All but the last two records of a
// window's best path are fixed; the search resumes at the end of the last
// fixed record, and the last window runs to the group's end.
//
// The nesting counter bounds only the calls active at once, and a window
// whose positions each hold many readings has a great many paths: a
// window's calls are counted as well, and the search of a window stops at
// kPathCallLimit calls with the best path found so far (the first path is
// complete after a few calls). The bench's largest windows take less than
// that, so their paths are those of the whole enumeration.
#include "kanji/charseg/lattice/path_search.h"

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/lattice/path_score.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"

int csPathNesting = 0;
long csPathCalls = 0;

namespace {

// The head record of the chain at an absolute position; NULL when there is
// none or the position lies outside charBox.
_ZOK_CandInf* HeadAt(int position) {
    if (!charBox || position < 0 || position >= ZOKCs_CHAR_MAX) return nullptr;
    return charBox[position];
}

void ClearWindowState(CsPathState* state) {
    state->bestLength = 0;
    csPathNesting = 0;
    csPathCalls = 0;
}

// The gap along the line between a record and the one after it.
int GapAlong(const _ZOK_CandInf* current, const _ZOK_CandInf* following, int dir) {
    if (dir == 0) return following->rect.x - (current->rect.x + current->rect.width - 1);
    return following->rect.y - (current->rect.y + current->rect.height - 1);
}

}  // namespace

void CsCopyPath(_ZOK_CandInf** destination, _ZOK_CandInf* const* source, int n) {
    if (!destination) return;
    if (n < 1 || !source) {
        destination[0] = nullptr;
        return;
    }
    for (int k = 0; k < n; ++k) destination[k] = source[k];
    destination[n] = nullptr;
}

int CsWindowEnd(const _ZOK_CandInf* start, int tentative, int end, int dir) {
    const int r = tentative - kPathWindowSlack;
    if (!start) return r - kPathWindowSlack;
    const _ZOK_CandInf* current = start;
    while (CsPathEnd(current) < r) {
        const _ZOK_CandInf* following = HeadAt(CsPathEnd(current));
        if (!following) return r;
        if (CsPathEnd(following) <= CsPathEnd(current)) {
            CsFatalError(kPathBrokenChain);
            return kPathWindowFailed;
        }
        current = following;
    }
    if (r + kPathWindowPositions > end) return end;
    int result = r;
    int widest = 0;
    while (CsPathEnd(current) < r + kPathWindowPositions) {
        const _ZOK_CandInf* following = HeadAt(CsPathEnd(current));
        if (!following) break;
        // The gap walk checks the rise too: a head that ends where it
        // starts would otherwise hold it for ever.
        if (CsPathEnd(following) <= CsPathEnd(current)) {
            CsFatalError(kPathBrokenChain);
            return kPathWindowFailed;
        }
        const int gap = GapAlong(current, following, dir);
        if (gap > widest) {
            widest = gap;
            result = CsPathEnd(current);
        }
        current = following;
    }
    return result;
}

void CsSearchPaths(_ZOK_CandInf* record, _ZOK_CandInf** best, int capacity, CsPathState* state, _ZOK_CandInf** work,
                   int workCapacity, int depth, int limit, int dir) {
    if (!record || !best || !state || !work) return;
    if (depth + 1 >= capacity || depth >= workCapacity) return;
    if (csPathNesting > (autoRotateMode ? kPathNestLimitRotating : kPathNestLimit)) return;
    if (csPathCalls >= kPathCallLimit) return;
    ++csPathCalls;
    ++csPathNesting;
    if (record->alt) CsSearchPaths(record->alt, best, capacity, state, work, workCapacity, depth, limit, dir);
    work[depth] = record;
    const int end = CsPathEnd(record);
    _ZOK_CandInf* following = HeadAt(end);
    if (static_cast<uint16_t>(end) < static_cast<uint16_t>(limit) && following) {
        CsSearchPaths(following, best, capacity, state, work, workCapacity, depth + 1, limit, dir);
    } else if (capacity > 1 && CsIsBetterPath(best, state->bestLength, work, depth + 1, dir)) {
        CsCopyPath(best, work, depth + 1);
        state->bestLength = depth + 1;
    }
    --csPathNesting;
}

int CsFindBestPath(_ZOK_CandInf* first, _ZOK_CandInf** path, int capacity, int end, int dir) {
    if (!first) return CsFatalError(kPathBrokenChain);
    if (!path || capacity < 1 || !csPathStore) return 0;
    _ZOK_CandInf** work = csPathStore;
    CsPathState state{0};
    int fixed = 0;
    _ZOK_CandInf* p = first;
    int pos = CsPathEnd(first) - 1;
    // A window needs room for one record and the NULL after it; the loop
    // stops before the fixed records fill the buffer.
    while (pos + kPathWindowPositions < end && fixed + 1 < capacity) {
        const int windowEnd = CsWindowEnd(p, pos + kPathWindowPositions, end, dir);
        if (windowEnd == kPathWindowFailed) return kPathBrokenChain;
        ClearWindowState(&state);
        path[fixed] = nullptr;
        CsSearchPaths(p, path + fixed, capacity - fixed, &state, work, kPathCapacity, 0, windowEnd, dir);
        int kept = state.bestLength - kPathRecordsRevisited;
        if (kept < 1) kept = 1;
        fixed += kept;
        if (!path[fixed - 1]) break;  // no path completed: the NULL entry stays
        pos = CsPathEnd(path[fixed - 1]);
        p = HeadAt(pos);
    }
    if (pos != end && fixed < capacity) {
        ClearWindowState(&state);
        path[fixed] = nullptr;
        CsSearchPaths(p, path + fixed, capacity - fixed, &state, work, kPathCapacity, 0, end, dir);
    }
    return 0;
}

int CsApplyPath(int from, int to, _ZOK_CandInf* const* path) {
    int a = from;
    int k = 0;
    while (a < to) {
        _ZOK_CandInf* head = HeadAt(a);
        _ZOK_CandInf* chosen = path ? path[k] : nullptr;
        if (!head || !chosen) {
            CsFatalError(kPathBrokenChain);
            return -1;
        }
        if (chosen != head) {
            _ZOK_CandInf* before = head;
            while (before->alt && before->alt != chosen) before = before->alt;
            if (before->alt == chosen) {
                before->alt = chosen->alt;
                chosen->alt = head;
                charBox[a] = chosen;
            }
        }
        a = CsPathEnd(chosen);
        ++k;
    }
    return to;
}
