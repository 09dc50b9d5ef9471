// Start cells of the lines of a fixed-pitch region. Each line's straightened
// start is put in the cell (start - earliest + pitch / 2) / pitch, or in its
// predecessor's cell when it starts within a quarter pitch of it. Each cell
// keeps the smallest and largest start it holds, in percent of the pitch;
// neighbouring cells whose starts spread over less than half a pitch hold
// one cluster and are merged into the cell nearer to the cluster's start.
#include <algorithm>
#include <cstdlib>

#include "kanji/charseg/cells/fixed_pitch.h"

namespace {

constexpr int kNoLineStart = 100000;    // earliest start of a region without lines
constexpr int kFirstPrevious = -10000;  // start before the first line
constexpr int kPercent = 100;
constexpr int kClusterSpread = 50;      // percent of a pitch
constexpr int kEmptyCell = -1;

struct StartCells {
    int smallest[kStartCellEntries];
    int largest[kStartCellEntries];
};

void SetCell(csLine* line, int cell) {
    line->lineFlags = static_cast<uint16_t>((line->lineFlags & ~kLineBlanksMask) | (cell & kLineBlanksMask));
}

int CellOf(const csLine* line) { return line->lineFlags & kLineBlanksMask; }

void MoveCell(_LNINF* region, int from, int to) {
    for (csLine* l = region->firstLine; l; l = l->nextLine)
        if (l->boxes && CellOf(l) == from) SetCell(l, to);
}

void MergeCells(_LNINF* region, StartCells& t) {
    for (int i = 1; i < kMaxStartCell; ++i) {
        if (t.smallest[i - 1] == kEmptyCell || t.smallest[i] == kEmptyCell) continue;
        if (t.largest[i] - t.smallest[i - 1] >= kClusterSpread) continue;
        const int e = t.smallest[i - 1], f = t.smallest[i];
        if (kPercent * i - e > f - kPercent * i) {
            MoveCell(region, i, i - 1);
            t.smallest[i] = kEmptyCell;
        } else {
            MoveCell(region, i - 1, i);
            t.smallest[i] = e;
        }
    }
}

void FixedPitchCells(_LNINF* region, int (*start)(const _BSBOX*, int), int (*slope)(const _LNINF*)) {
    if (!region) return;
    const int p = CsMeanPitch(region);
    const int t = slope(region);
    int m = kNoLineStart;
    for (const csLine* l = region->firstLine; l; l = l->nextLine)
        if (l->boxes) m = std::min(m, start(l->boxes, t));
    StartCells cells;
    std::fill(std::begin(cells.smallest), std::end(cells.smallest), kEmptyCell);
    std::fill(std::begin(cells.largest), std::end(cells.largest), kEmptyCell);
    int previous = kFirstPrevious;
    int cell = 0;
    for (csLine* l = region->firstLine; l; l = l->nextLine) {
        if (!l->boxes) continue;
        const int v = start(l->boxes, t);
        if (std::abs(v - previous) > p / 4) cell = (v - m + p / 2) / p;
        previous = v;
        const int k = std::min(cell, kMaxStartCell);
        const int pct = (v - m) * kPercent / p;
        if (cells.smallest[k] == kEmptyCell) {
            cells.smallest[k] = cells.largest[k] = pct;
        } else {
            cells.smallest[k] = std::min(cells.smallest[k], pct);
            cells.largest[k] = std::max(cells.largest[k], pct);
        }
        SetCell(l, k);
    }
    MergeCells(region, cells);
}

}  // namespace

void CsFixedPitchCellsH(_LNINF* region) { FixedPitchCells(region, CsStraightenedStartH, CsLineStartSlopeH); }

void CsFixedPitchCellsV(_LNINF* region) { FixedPitchCells(region, CsStraightenedStartV, CsLineStartSlopeV); }

const CsTwinTable<CsRegionStepFn> csFixedPitchCells = CsPairTwins<CsRegionStepFn>(CsFixedPitchCellsH, CsFixedPitchCellsV);
