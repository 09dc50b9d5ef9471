// Whether a box holds several characters and must be cut again: its length
// is counted in half-character cells of the current piece (rounded up from
// a quarter cell). A box of one cell is taken as two when the box after it
// is not wide; a box of at most one cell hands the question to the next box
// when that one starts within a character of it. Two cells are accepted
// unless the box is a long bar or a narrow tall shape; 3 to 15 always.
#include "kanji/charseg/cells/pitch_estimate.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/candidates/cand_inf.h"

namespace {

constexpr int kMaxCells = 15;
constexpr int kMinAcceptedCells = 3;
constexpr int kStartSlack = 5;         // dots the next box may start past a character
constexpr int kBarRatio = 5;           // a box longer than this many thicknesses is a bar
constexpr int kNarrowWidth = 20;       // dots; narrow boxes below ...
constexpr int kNarrowWidthWeight = 27; // ... 27 x width < 10 x height are tall shapes
constexpr int kNarrowHeightWeight = 10;
constexpr double kWideAgainstBox = 2.7;
constexpr double kWideAgainstHeight = 1.2;

int Width(const _BSBOX* b) { return b->x2 - b->x1 + 1; }
int Height(const _BSBOX* b) { return b->y2 - b->y1 + 1; }

bool SingleBoxGroup(int i) { return !range || range[i] == i; }

// Cells of the considered box, with the two-cell shape test of each direction.
int Accept(_BSBOX* box, int cells, int index, bool (*twoCellsRejected)(const _BSBOX*)) {
    if (cells == 2) {
        if (twoCellsRejected(box)) return -1;
    } else if (cells < kMinAcceptedCells || cells > kMaxCells) {
        return -1;
    }
    box->flags |= static_cast<uint16_t>(cells);
    return index;
}

bool TwoCellsRejectedH(const _BSBOX* b) {
    const int w = Width(b), h = Height(b);
    if (w > kBarRatio * h) return true;
    return w <= kNarrowWidth && kNarrowWidthWeight * w < kNarrowHeightWeight * h;
}

bool TwoCellsRejectedV(const _BSBOX* b) { return Height(b) > kBarRatio * Width(b); }

}  // namespace

int CsNextBoxIsWide(_BSBOX** boxes, int k, const _LNINF* region) {
    if (!boxes || k < 0 || !boxes[k] || !region || !region->curLine) return 0;
    if (lastCharBox && lastCharBox[k + 1] && (lastCharBox[k + 1]->flags & kFlagSettled)) return 0;
    const _BSBOX* next = boxes[k + 1];
    if (!next) return 0;
    const double width = Width(next);
    if (width > kWideAgainstBox * Width(boxes[k])) return 1;
    return width > kWideAgainstHeight * region->curLine->charHeight ? 1 : 0;
}

int CsSplitDecisionH(const _LNINF* region, _BSBOX** boxes, int k) {
    if (!region || !region->curLine || !boxes || k < 0 || !boxes[k]) return -1;
    const int c = region->curLine->charWidth;
    const int h = c / 2;
    if (h <= 0) return -1;
    const int q = h / 2;
    int index = k;
    _BSBOX* box = boxes[k];
    int cells = (box->x2 - box->x1 + q + 1) / h;
    if (cells == 1 && CsNextBoxIsWide(boxes, k, region) == 0) cells = 2;
    if (cells <= 1) {
        _BSBOX* next = boxes[k + 1];
        if (!next || !SingleBoxGroup(k + 1) || next->x1 - box->x1 + kStartSlack > c) return -1;
        index = k + 1;
        box = next;
        cells = (box->x2 - box->x1 + q + 1) / h;
    }
    return Accept(box, cells, index, TwoCellsRejectedH);
}

int CsSplitDecisionV(const _LNINF* region, _BSBOX** boxes, int k) {
    if (!region || !region->curLine || !boxes || k < 0 || !boxes[k]) return -1;
    const int c = region->curLine->charHeight;
    const int h = c / 2;
    if (h <= 0) return -1;
    const int q = h / 2;
    int index = k;
    _BSBOX* box = boxes[k];
    int cells = (box->y2 - box->y1 + q + 1) / h;
    if (cells <= 1) {
        _BSBOX* next = boxes[k + 1];
        if (!next || !SingleBoxGroup(k + 1) || next->y1 - box->y1 + kStartSlack > c) return -1;
        index = k + 1;
        box = next;
        cells = (box->y2 - box->y1 + q + 1) / h;
    }
    return Accept(box, cells, index, TwoCellsRejectedV);
}

const CsTwinTable<CsSplitDecisionFn> csSplitDecision = CsPairTwins<CsSplitDecisionFn>(CsSplitDecisionH, CsSplitDecisionV);
