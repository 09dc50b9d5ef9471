// Blanks of a decided line piece: the gaps between its characters, the
// blanks before the next piece and the blanks that open a piece.
//
// The chosen chain is walked once: every gap gets its number of half-width
// cells, and the position map gives each old position its index once the
// blanks before it are counted in. The renumbering (renumber.cpp) then
// moves the characters and fills the gaps. Blanks between two pieces are
// counted in units of the piece's cell (the mean of character width and
// pitch, at least 60/720 inch); after a Latin run with a word gap one
// half-width blank stands for a gap of at least that word gap.
#include "kanji/charseg/blanks/blank_insert.h"

#include <algorithm>

#include "kanji/charseg/decision/box_tests.h"
#include "kanji/charseg/driver/direction_code.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/cells/size_classes.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"

namespace {
constexpr int kCapacityExceeded = 518;
constexpr int kPercent = 100;
constexpr int kFirstSearchedEnd = 2;  // the cut-back search stops above position 1

// The smallest blank unit in dots: 60/720 inch at the working resolution.
double LeastUnit() {
    const int resolution = imgResolution == 0 ? kDefaultResolution : imgResolution;
    return resolution * static_cast<double>(kLeastUnitPoints) / kUnitPointsPerInch;
}

const _BSBOX* LastBox(const _BSBOX* box) {
    while (box && box->next) box = box->next;
    return box;
}

// The gap from the current piece's last box to the next piece's first box,
// along the line; false when either is missing.
bool GapToNextPiece(const _LNINF* region, int code, int* gap) {
    if (!region || !region->curLine || !region->curLine->nextPiece || !CsIsDirectionCode(code)) return false;
    const _BSBOX* last = LastBox(region->curLine->boxes);
    const _BSBOX* first = region->curLine->nextPiece->boxes;
    if (!last || !first) return false;
    *gap = CsIsHorizontalLayout(code) ? first->x1 - last->x2 : first->y1 - last->y2;
    return true;
}

void ReleaseChain(_ZOK_CandInf* head) {
    for (_ZOK_CandInf* r = head; r; r = r->alt) NoOperation(r);
}

// Writes count blanks of the given flags at pos .., each `next` one past it.
bool WriteBlanks(int pos, int count, uint16_t flags) {
    for (int k = 0; k < count; ++k) {
        _ZOK_CandInf* blank = CsNewCodeBox(kSpaceCode, flags);
        if (!blank) return false;
        SetBoxNextIndex(blank, pos + k + 1);
        charBox[pos + k] = blank;
    }
    return true;
}

// Step 2: the walk of the chosen chain, filling the map. Returns the
// position reached and the blank cells counted (*shift), or -1 after a
// fatal error.
int MapChosenChain(_LNINF* region, int base, int n, int code, CsPositionMap& map, int* shift, int* wordGap) {
    const CsCountGapSpacesFn count = CsTwin(csCountGapSpaces, code);
    int run = 0;
    int i = base;
    _ZOK_CandInf* q = charBox[base];
    while (q) {
        const intptr_t nx = GetBoxNextIndex(q);
        if (nx <= i || nx > base + n) return CsFatalError(kBrokenChain), -1;
        // The piece ends at base + n; what lies there belongs to no character of it.
        _ZOK_CandInf* q2 = nx < base + n ? charBox[nx] : nullptr;
        int cells = 0;
        if (q->flags & kCharDroppedMark) {
            map.to[i - base] = kUnmapped;
            ++i;
        } else {
            if (run == 0 && (q->flags & kFlagLatinDigit))
                run = 1 + CsLatinRunWidths(i, base + n, wordGap, code);
            cells = count(region, q, q2, *wordGap, run);
            if (run != 0) --run;
        }
        for (int p = i; p < nx; ++p) map.to[p - base] = p + *shift;
        *shift += cells;
        if (*shift + n >= kPieceEntryMax) return CsFatalError(kBrokenChain), -1;
        i = static_cast<int>(nx);
        q = q2;
    }
    return i;
}

}  // namespace

int CsBlanksBetweenPieces(const _LNINF* region, int code) {
    int gap = 0;
    if (!GapToNextPiece(region, code, &gap)) return 0;
    const csLine* line = region->curLine;
    int unit = (line->charWidth + line->pitch) / 2;
    const double least = LeastUnit();
    if (unit < least) unit = static_cast<int>(least);
    // Pieces that touch or overlap hold no blank.
    return std::max(0, (gap * kPercent / unit) / kPercent);
}

int CsHalfBlankAfterRun(const _LNINF* region, int code, int w) {
    int gap = 0;
    if (!GapToNextPiece(region, code, &gap)) return 0;
    const double least = LeastUnit();
    const int unit = w < least ? static_cast<int>(least) : w;
    return std::max(0, gap / unit);
}

int CsAddLineStartSpaces(_LNINF* region, int pos) {
    if (!region || !region->curLine || !charBox || pos < 0) return CsFatalError(kBrokenChain), pos;
    const int t = region->curLine->lineFlags & kLineBlanksMask;
    if (pos + t >= ZOKCs_CHAR_MAX) return CsFatalError(kCapacityExceeded), pos;
    if (!WriteBlanks(pos, t, kFullBlankFlags)) return pos;
    return pos + t;
}

int CsInsertSpaces(_LNINF* region, int base, int n, int code) {
    if (!region || !region->curLine || !charBox || !CsIsDirectionCode(code) || base < 0 || n < 0)
        return CsFatalError(kBrokenChain), 0;
    if (base + n >= ZOKCs_CHAR_MAX) return CsFatalError(kCapacityExceeded), 0;
    CsPositionMap map;
    map.to.assign(n + 1, kNoMapEntry);
    map.head.assign(n + 1, 0);
    for (int p = 0; p < n; ++p) map.head[p] = charBox[base + p] != nullptr;
    int shift = 0;
    int wordGap = -1;
    const int reached = MapChosenChain(region, base, n, code, map, &shift, &wordGap);
    if (reached < 0) return 0;
    map.to[reached - base] = reached + shift;
    if (base + n + shift >= ZOKCs_CHAR_MAX) return CsFatalError(kCapacityExceeded), 0;
    if (map.to[n] == kNoMapEntry) {
        int m = n - 1;
        while (m >= kFirstSearchedEnd && map.to[m] == kNoMapEntry) --m;
        if (m >= kFirstSearchedEnd) {
            for (int p = m + 1; p < n; ++p) {
                ReleaseChain(charBox[base + p]);
                charBox[base + p] = nullptr;
            }
            n = m;
        }
    }
    if (n > 0) CsRenumberPiece(base, base + n, map);
    const int end = base + n + shift;
    if (!charBox[base]) {
        for (int p = base + 1; p < end; ++p)
            if (charBox[p]) {
                charBox[base] = charBox[p];
                charBox[p] = nullptr;
                break;
            }
    }
    if (end > base) CsSetSizeClasses(region, base, end - 1, code);
    if (!region->curLine->nextPiece) return n + shift;
    if (wordGap == -1) {
        const int k = CsBlanksBetweenPieces(region, code);
        // The blanks before the next piece must fit too, with room for what follows.
        if (end + k >= ZOKCs_CHAR_MAX) return CsFatalError(kCapacityExceeded), n + shift;
        WriteBlanks(end, k, kFullBlankFlags);
        return n + shift + k;
    }
    if (CsHalfBlankAfterRun(region, code, wordGap) != 0) {
        if (end + 1 >= ZOKCs_CHAR_MAX) return CsFatalError(kCapacityExceeded), n + shift;
        WriteBlanks(end, 1, kHalfBlankFlags);
        return n + shift + 1;
    }
    return n + shift;
}
