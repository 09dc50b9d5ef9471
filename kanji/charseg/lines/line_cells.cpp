// The region step of the line cells and the walk over its lines (see
// line_cells.h).
//
// CsBuildLineCells hands the components to the lines, prepares every line
// (boxes, sizes, extent, rule strokes, gap split, proportion class), groups
// the lines by class, removes small lines, and builds the cells of every
// piece and the fixed-pitch indents. The line walk keeps one running index
// over the pieces in region order into the line-class work tables, which
// hold kMaxLinePieces entries: a piece past them is fatal error 518.
// Removed lines are unlinked from the line chain (every piece of the line
// before keeps the same next line) and freed; their components stay in
// the label pool.
#include "kanji/charseg/lines/line_cells.h"

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/cells/fixed_pitch.h"
#include "kanji/charseg/lines/line_classes.h"
#include "kanji/charseg/lines/line_split.h"
#include "kanji/charseg/labelling/outbox_sort.h"
#include "kanji/charseg/cells/piece_cells.h"
#include "kanji/charseg/rules/rule_strokes.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "platform/basis/process/memory.h"

namespace {

struct LineWalk {
    _LNINF* region;
    int size;
    int origin;
    int code;
    ZOK_IMAGE* image;
    int index;      // next entry of the line-class tables
    csLine* kept;   // the last line kept
    bool halfSeen;  // a piece of the half-width class was classified
    CsLineSubSum sums[kRatioSubClasses];
};

void ClearTable(int16_t* table) {
    if (!table) return;
    for (int k = 0; k < kMaxLinePieces; ++k) table[k] = 0;
}

void SortComponents(csLine* piece, int code) {
    if (CsIsDirectionCode(code) && piece->outBoxes) piece->outBoxes = csListSortByDirection[code](piece->outBoxes);
}

// The next entry of the line-class tables; fatal 518 past the last
// (-1 when no frame is armed to leave through).
int TakeEntry(LineWalk& w) {
    if (w.index >= kMaxLinePieces) {
        CsFatalError(kAreaCapacity);
        return -1;
    }
    return w.index++;
}

void StoreClass(int entry, int cls, int sub, const CsLineSubSum& sum) {
    if (entry < 0 || !csLineClass || !csLineSubClass || !csLineSubSums) return;
    csLineClass[entry] = static_cast<int16_t>(cls);
    csLineSubClass[entry] = static_cast<int16_t>(sub);
    csLineSubSums[entry] = sum;
}

// Classes the piece whose boxes are in rhist into the next entry; its class.
int ClassifyInto(LineWalk& w, int mode, int* entry) {
    int cls = 0, sub = 0;
    const int useHalf = csClassFlag ? csClassFlag[w.code] : 0;
    CsClassifyLineProportion(w.sums, &cls, &sub, useHalf, mode);
    *entry = TakeEntry(w);
    if (sub < 0 || sub >= kRatioSubClasses) sub = 0;
    StoreClass(*entry, cls, sub, w.sums[sub]);
    return cls;
}

int ClassMode(const LineWalk& w, const csLine* line) {
    if (w.halfSeen || (line->lineFlags & kLineThick)) return kHalfModeLoose;
    return (line->lineFlags & kLineThin) ? kHalfModeNever : kHalfModeStrict;
}

void RemoveLine(LineWalk& w, csLine* line, csLine* next) {
    --w.region->lineCount;
    if (!w.kept) w.region->firstLine = next;
    else
        for (csLine* p = w.kept; p; p = p->nextPiece) p->nextLine = next;
    ZOK2MemFree(line);
}

// A line split before this step: every piece is prepared and classed as
// it is.
void PreparePieces(LineWalk& w, csLine* line) {
    for (csLine* p = line; p; p = p->nextPiece) {
        SortComponents(p, w.code);
        CsPrepareLine(p, w.size, w.origin, w.region->slope, w.code, w.image);
        int entry = 0;
        ClassifyInto(w, kHalfModeNever, &entry);
    }
}

// A single-piece line; false when it is to be removed.
bool PrepareSingle(LineWalk& w, csLine* line) {
    SortComponents(line, w.code);
    if (CsPrepareLine(line, w.size, w.origin, w.region->slope, w.code, w.image) == 0) return false;
    if (w.code == kRuleCodeH) CsRemoveRulesH(line, w.size, w.origin, w.region->slope, w.code, w.image);
    else if (w.code == kRuleCodeV) CsRemoveRulesV(line, w.size, w.origin, w.region->slope, w.code, w.image);
    if (!line->boxes) return false;
    CsSplitLineAtGaps(line, w.origin, w.region->slope, w.code);
    int first = 0;
    if (ClassifyInto(w, ClassMode(w, line), &first) == kClassHalf) w.halfSeen = true;
    // Every further piece of the gap split takes the line's class.
    for (csLine* p = line->nextPiece; p; p = p->nextPiece) {
        const int entry = TakeEntry(w);
        if (first >= 0 && csLineClass && csLineSubClass && csLineSubSums)
            StoreClass(entry, csLineClass[first], csLineSubClass[first], csLineSubSums[first]);
    }
    return true;
}

}  // namespace

int CsPrepareLineList(_LNINF* region, int size, int origin, int code, ZOK_IMAGE* image) {
    if (!region || !CsIsDirectionCode(code)) return 0;
    LineWalk w{region, size, origin, code, image, 0, nullptr, false, {}};
    for (csLine* line = region->firstLine; line;) {
        csLine* const next = line->nextLine;
        bool keep = line->boxes != nullptr;
        if (keep && line->nextPiece) PreparePieces(w, line);
        else if (keep) keep = PrepareSingle(w, line);
        if (keep) w.kept = line;
        else RemoveLine(w, line, next);
        line = next;
    }
    if (region->lineCount == 0) return 0;
    if (!region->firstLine) {
        CsFatalError(kAreaBrokenChain);
        return 0;
    }
    return 1;
}

void CsPrepareRegionLines(_LNINF* region, int size, int origin, int code, ZOK_IMAGE* image) {
    if (!region) return;
    for (int16_t* table : {csLineClass, csLineSubClass, csGroupStart, csGroupSize}) ClearTable(table);
    if (CsPrepareLineList(region, size, origin, code, image) && csGroupStart && csGroupSize && csLineClass) {
        using Group = int (*)(const _LNINF*, int16_t*, int16_t*, const int16_t*);
        static constexpr CsTwinTable<Group> kGroup = CsCrossedTwins<Group>(CsGroupLinesH, CsGroupLinesV);
        const int n = CsTwin(kGroup, code)(region, csGroupStart, csGroupSize, csLineClass);
        CsApplyLineGroups(region, csGroupStart, csGroupSize, n, csLineClass, csLineSubClass, csLineSubSums, code);
    }
    for (const csLine* line = region->firstLine; line; line = line->nextLine)
        if (!line->boxes) --region->lineCount;
}

void CsBuildLineCells(_LNINF* region, int size, const ZOK_RECT* rect, int code, ZOK_IMAGE* image) {
    using Assign = void (*)(_LNINF*, const ZOK_RECT*);
    using Remove = void (*)(_LNINF*);
    static constexpr CsTwinTable<Assign> kAssign = CsPairTwins<Assign>(CsAssignBoxesToLinesH, CsAssignBoxesToLinesV);
    static constexpr CsTwinTable<Remove> kRemove = CsPairTwins<Remove>(CsRemoveSmallLinesH, CsRemoveSmallLinesV);
    static constexpr CsTwinTable<CsBuildPieceCellsFn> kCells =
        CsPairTwins<CsBuildPieceCellsFn>(CsBuildPieceCellsH, CsBuildPieceCellsV);
    static constexpr CsTwinTable<Remove> kPitch = CsPairTwins<Remove>(CsFixedPitchCellsH, CsFixedPitchCellsV);
    if (!region || !rect || !CsIsDirectionCode(code)) return;
    CsSetGapThresholds();
    const int origin = CsIsHorizontalLayout(code) ? rect->x : rect->y;
    CsTwin(kAssign, code)(region, rect);
    CsPrepareRegionLines(region, size, origin, code, image);
    if (region->lineCount != 0) CsTwin(kRemove, code)(region);
    for (csLine* line = region->firstLine; line; line = line->nextLine) {
        if (!line->boxes) continue;
        for (csLine* piece = line; piece; piece = piece->nextPiece)
            CsTwin(kCells, code)(piece, origin, region->slope);
    }
    if (region->lineCount != 0) CsTwin(kPitch, code)(region);
}
