// The comparison of two paths and the neighbour test it relies on. The
// paths are walked together: a record both share counts for neither; at
// differing records both are floored at 740, each path gets the pair term
// of its record against the other path's two records there, and the record
// that ends first is counted (distance, record term, and 69 when it touches
// the record before it) and stepped past. When one path runs out, the
// other's current record is counted the same way, kanji test included;
// records after it are left out of the count. Paths without kanji (一 aside) of
// five records or more get 10 per record off against a path with kanji.
#include "kanji/charseg/lattice/path_score.h"
#include "kanji/common/codes/kanji_codes.h"

#include <cstdint>

namespace {
constexpr uint16_t kKanjiOne = 0x88EA;    // 一, read like a bar
constexpr uint16_t kHiraganaSu = 0x82B7;  // す, whose tail reaches into the next cell
constexpr double kHeightRatioHigh = 1.2;  // vertical touch: heights differ by more than a fifth
constexpr double kHeightRatioLow = 0.8;

bool IsKanjiOtherThanOne(const _ZOK_CandInf* record) {
    const uint16_t code = record->nominee[0].code;
    return code >= kFirstKanjiCode && code != kKanjiOne;
}

void FloorDistance(_ZOK_CandInf* record) {
    if (record->nominee[0].score < kPathDistanceFloor) record->nominee[0].score = kPathDistanceFloor;
}

// Distance, record term and the touching penalty of path[i].
int64_t RecordCount(_ZOK_CandInf* const* path, int i, int length, int dir) {
    int64_t count = path[i]->nominee[0].score + CsRecordTerm(path, i, length, dir);
    if (CsTouchesPrev(path, i, dir)) count += kPathTouchPenalty;
    return count;
}
}  // namespace

int CsTouchesPrev(_ZOK_CandInf* const* path, int i, int dir) {
    if (!path || i <= 0 || !path[i] || !path[i - 1]) return 0;
    const ZOK_RECT& before = path[i - 1]->rect;
    const ZOK_RECT& current = path[i]->rect;
    if (dir == 0) {
        return before.x + before.width >= current.x && path[i - 1]->nominee[0].code != kHiraganaSu ? 1 : 0;
    }
    if (before.y + before.height < current.y) return 0;
    const double h = before.height;
    const double other = current.height;
    return h > kHeightRatioHigh * other || h < kHeightRatioLow * other ? 1 : 0;
}

int CsIsBetterPath(_ZOK_CandInf* const* bestPath, int bestLength, _ZOK_CandInf* const* candidate, int candidateLength,
                   int dir) {
    if (bestLength == 0) return 1;
    if (!bestPath || !candidate || bestLength < 0 || candidateLength < 0) return 0;
    const int nA = bestLength;
    const int nB = candidateLength;
    int64_t a = 0;
    int64_t b = 0;
    int common = 0;
    bool plainA = true;
    bool plainB = true;
    int j = 0;
    int i = 0;
    while (j < nA && i < nB) {
        _ZOK_CandInf* recA = bestPath[j];
        _ZOK_CandInf* recB = candidate[i];
        if (recA == recB) {
            ++common;
            if (IsKanjiOtherThanOne(recA)) plainA = false;
            if (IsKanjiOtherThanOne(recB)) plainB = false;
            ++j;
            ++i;
            continue;
        }
        FloorDistance(recA);
        FloorDistance(recB);
        b += CsPairScoreTerm(candidate, i, bestPath, j, nA, dir);
        a += CsPairScoreTerm(bestPath, j, candidate, i, nB, dir);
        if (CsPathEnd(recA) < CsPathEnd(recB)) {
            a += RecordCount(bestPath, j, nA, dir);
            if (IsKanjiOtherThanOne(recA)) plainA = false;
            ++j;
        } else {
            b += RecordCount(candidate, i, nB, dir);
            if (IsKanjiOtherThanOne(recB)) plainB = false;
            ++i;
        }
    }
    if (j < nA) {
        a += RecordCount(bestPath, j, nA, dir);
        if (IsKanjiOtherThanOne(bestPath[j])) plainA = false;
    }
    if (i < nB) {
        b += RecordCount(candidate, i, nB, dir);
        if (IsKanjiOtherThanOne(candidate[i])) plainB = false;
    }
    if (plainB && !plainA && nB >= kPathPlainMinRecords) b -= kPathPlainBonus * nB;
    if (plainA && !plainB && nA >= kPathPlainMinRecords) a -= kPathPlainBonus * nA;
    return static_cast<int64_t>(nB - common) * a > static_cast<int64_t>(nA - common) * b ? 1 : 0;
}
