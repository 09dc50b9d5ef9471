// The front step of a layout pass: labelling, then the classification
// steps in their fixed order, ending with the neighbour merging and the
// joining of small lines. Every structure lives in the work area.
#include "kanji/layout/classify.h"

#include "kanji/layout/classify_merges.h"
#include "kanji/layout/components.h"
#include "kanji/layout/direction.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/neighbour_merge.h"
#include "kanji/layout/rules_figures.h"
#include "kanji/layout/text_blocks.h"

int ClassifyComponents(uint8_t* page, int stride, int x, int y, int width, int height, LayoutLists** listsOut,
                       LayoutDirection** directionOut) {
    LayoutLists* lists = LabelComponents(page, stride, x, y, width, height);
    if (!lists) return kLayoutOverflow;
    if (listsOut) *listsOut = lists;
    if (!lists->chars && !lists->large && !lists->hRules && !lists->vRules) return kLayoutNoRegion;
    EraseBoxes(page, stride, lists->noise);
    MergeOverlappingBoxes(page, stride, lists);
    SeparateRulesAndFigures(page, stride, lists, x, y, width, height);
    AbsorbAroundLargeBoxes(lists);
    JoinHRulesIntoTables(lists->large, &lists->hRules);
    JoinVRulesIntoTables(lists->large, &lists->vRules);
    LayoutDirection* dir = GetWritingDirection(lists);
    if (!dir) return kLayoutNoRegion;
    if (directionOut) *directionOut = dir;
    BuildLineBoxes(page, stride, lists, dir);
    ReclassifyBoxes(page, stride, lists, dir->charSize);
    MergeOverlappingLargeBoxes(&lists->large);
    if (g_diagBoxDeleteMode) DropLargeBoxes(&lists->large, 0);
    JoinRulePiecesH(&lists->hRules);
    JoinRulePiecesV(&lists->vRules);
    if (g_diagBoxDeleteMode) DropLargeBoxes(&lists->large, 0);
    MergeNeighbourBoxes(page, stride, lists, dir);
    JoinSmallLinesH(lists, dir->charSize);
    JoinSmallLinesV(lists, dir->charSize);
    return kLayoutOk;
}
