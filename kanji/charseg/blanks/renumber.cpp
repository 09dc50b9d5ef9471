// The renumbering of a decided line piece: every chosen character moves to
// the index the position map gives it, the gaps the blank count opened are
// filled with blank records, and the records of dropped positions are let
// go.
//
// The work runs from the last position down, so that a character never
// lands on a slot whose old chain is still to be moved: new indices only
// grow (the map adds the blank cells counted so far). The cells of a gap
// are the difference between the blank counts before the character after
// it and before the last position of the character before it; a dropped
// position leaves an unused slot, which the translated `next` steps over.
#include <algorithm>

#include "kanji/charseg/blanks/blank_insert.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"

namespace {
constexpr uint16_t kKeptFlags = 0xF000;  // a moved head keeps only the top four flag bits

int MapOf(const CsPositionMap& map, int start, int position) {
    const int local = position - start;
    if (local < 0 || local >= static_cast<int>(map.to.size())) return kNoMapEntry;
    return map.to[local];
}

bool HadHead(const CsPositionMap& map, int start, int position) {
    const int local = position - start;
    return local >= 0 && local < static_cast<int>(map.head.size()) && map.head[local] != 0;
}

bool InTable(int index) { return index >= 0 && index < ZOKCs_CHAR_MAX; }

void ReleaseSlot(int index) {
    if (!InTable(index)) return;
    for (_ZOK_CandInf* r = charBox[index]; r; r = r->alt) NoOperation(r);
    charBox[index] = nullptr;
}

void ClearSlot(int index) {
    if (InTable(index)) charBox[index] = nullptr;
}

bool IsBlankRecord(const _ZOK_CandInf* r) {
    return r && r->nominee[0].code == kSpaceCode && r->rect.width == 0 && (r->flags & kFlagSettled);
}

// The blank cells counted between position j (mapped) and position i.
int CellsBetween(const CsPositionMap& map, int start, int j, int i) {
    const int before = j >= start ? MapOf(map, start, j) - j : 0;
    return (MapOf(map, start, i) - i) - before;
}

// The highest position below i that is not dropped, start - 1 when none.
int MappedBelow(const CsPositionMap& map, int start, int i) {
    int j = i - 1;
    while (j >= start && MapOf(map, start, j) == kUnmapped) --j;
    return j;
}

// Gives the piece's first slot the first chain that was moved.
void FillPieceStart(const CsPositionMap& map, int start, int end) {
    for (int e = start; e <= end; ++e) {
        const int to = MapOf(map, start, e);
        if (to < 0 || !InTable(to) || !charBox[to]) continue;
        if (to != start) {
            charBox[start] = charBox[to];
            charBox[to] = nullptr;
        }
        return;
    }
}

}  // namespace

int CsMapNextIndex(const CsPositionMap& map, int start, int end, int c, int next) {
    const int p = next;
    const int here = MapOf(map, start, p);
    if (here != kUnmapped) {
        if (MapOf(map, start, p - 1) != kUnmapped) return MapOf(map, start, p - 1) + 1;
        // The last box was dropped: count back to the nearest kept chain.
        int dropped = 1, empty = 0;
        for (int i = p - 2; i >= start; --i) {
            const int to = MapOf(map, start, i);
            if (to == kUnmapped)
                ++dropped;
            else if (HadHead(map, start, i))
                return to + dropped + empty + 1;
            else
                ++empty;
        }
        // Nothing mapped before it: the new position of what follows.
        return here;
    }
    // The first position of what follows was dropped.
    int i = p + 1;
    while (i < end && !(MapOf(map, start, i) >= 0 && HadHead(map, start, i))) ++i;
    if (i >= end) return MapOf(map, start, end);
    int dropped = 0;
    int j = i - 1;
    while (j > c && MapOf(map, start, j) == kUnmapped) {
        ++dropped;
        --j;
    }
    return MapOf(map, start, j) + dropped + 1;
}

void CsFillBlankGap(const CsPositionMap& map, int start, int k, int i, int g) {
    (void)k;
    const int a = MapOf(map, start, i);
    if (g <= 0 || a == kUnmapped || a < 0 || a - g < 0) return;
    // The gap below i is filled once, whichever of its positions asks first.
    if (IsBlankRecord(charBox[a - g])) return;
    if (g % 2 != 0) {
        for (int s = a - 1; s >= a - g; --s) {
            _ZOK_CandInf* blank = CsNewCodeBox(kSpaceCode, kHalfBlankFlags);
            if (!blank) return;
            SetBoxNextIndex(blank, s + 1);
            charBox[s] = blank;
        }
        return;
    }
    const int half = g / 2;
    for (int s = a - 1; s >= a - half; --s) charBox[s] = nullptr;
    for (int s = a - half - 1; s >= a - g; --s) {
        _ZOK_CandInf* blank = CsNewCodeBox(kSpaceCode, kFullBlankFlags);
        if (!blank) return;
        SetBoxNextIndex(blank, s == a - half - 1 ? a : s + 1);
        charBox[s] = blank;
    }
}

void CsMoveCandidate(const CsPositionMap& map, int start, int end, int c) {
    const int to = MapOf(map, start, c);
    if (!InTable(c) || to < 0 || !InTable(to)) return;
    _ZOK_CandInf* head = charBox[c];
    if (!head) return;
    head->flags &= kKeptFlags;
    head->scoreLevel = -1;
    SetBoxNextIndex(head, CsMapNextIndex(map, start, end, c, static_cast<int>(GetBoxNextIndex(head))));
    _ZOK_CandInf* kept = head;
    for (_ZOK_CandInf* r = head->alt; r; r = r->alt) {
        const int next = static_cast<int>(GetBoxNextIndex(r));
        const int target = next > c && next <= end ? MapOf(map, start, next) : kNoMapEntry;
        if (target == kUnmapped || target == kNoMapEntry) {
            kept->alt = nullptr;
            for (_ZOK_CandInf* cut = r; cut; cut = cut->alt) NoOperation(cut);
            break;
        }
        SetBoxNextIndex(r, CsMapNextIndex(map, start, end, c, next));
        kept = r;
    }
    charBox[to] = head;
    if (to != c) charBox[c] = nullptr;
}

void CsRenumberPiece(int start, int end, const CsPositionMap& map) {
    if (!charBox || start < 0 || end < start || !InTable(end)) {
        CsFatalError(kBrokenChain);
        return;
    }
    // The piece's last character: everything above it is cleared.
    int last = end;
    for (;; --last) {
        if (last < start) {
            CsFatalError(kBrokenChain);
            return;
        }
        const int to = MapOf(map, start, last);
        if (to == kUnmapped) {
            ReleaseSlot(last);
        } else if (!HadHead(map, start, last) || !charBox[last]) {
            if (to >= 0) ClearSlot(to);
            ClearSlot(last);
        } else {
            break;
        }
    }
    const int lastTo = MapOf(map, start, last);
    const int endTo = MapOf(map, start, end);
    const int newEnd = endTo >= 0 ? endTo : lastTo + 1;
    _ZOK_CandInf* head = charBox[last];
    head->flags &= kKeptFlags;
    head->scoreLevel = -1;
    for (_ZOK_CandInf* r = head; r; r = r->alt) SetBoxNextIndex(r, newEnd);
    if (lastTo != last) charBox[last] = nullptr;
    charBox[lastTo] = head;
    ClearSlot(lastTo + 1);

    int i = last;
    for (int c = last - 1; c >= start; --c) {
        const int to = MapOf(map, start, c);
        if (to == kUnmapped) {
            const int k = MappedBelow(map, start, c + 1);
            const int t = c - k;
            const int a = MapOf(map, start, i);
            if (a != kUnmapped) {
                const int g = k >= start ? CellsBetween(map, start, k, i) : 0;
                if (g > 0) {
                    CsFillBlankGap(map, start, k, i, g);
                    for (int s = c; s > k; --s) ReleaseSlot(s);
                } else {
                    for (int s = c; s > k; --s) ReleaseSlot(s);
                    for (int s = a - 1; s >= a - t; --s) ClearSlot(s);
                }
            }
            if (k < start) FillPieceStart(map, start, end);
            c = k + 1;
            continue;
        }
        if (!HadHead(map, start, c) || !charBox[c]) {
            if (to >= 0) ClearSlot(to);
            ClearSlot(c);
            continue;
        }
        const int a = MapOf(map, start, i);
        if (a - to > 1) {
            const int j = MappedBelow(map, start, i);
            CsFillBlankGap(map, start, j, i, CellsBetween(map, start, j, i));
        }
        CsMoveCandidate(map, start, end, c);
        i = c;
    }
}
