// Unions and moves between the component lists. Every join of two boxes
// first asks whether a white-on-black border lies between them. Densities
// are 100 x dots / width / height; stroke measures are in tenths.
#include "kanji/layout/classify_merges.h"

#include <cstddef>

#include "kanji/common/records/sort_utils.h"
#include "kanji/layout/components.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"

namespace {
// Stroke density limits of a dense (figure-like) character box.
constexpr int kDenseStrokes = 55;
// Both limits are in tenths, so 35 stands for a mean of 3.5 strokes. This lower limit counts only
// for a box whose shorter side exceeds kDenseBigSide.
constexpr int kDenseStrokesBig = 35;
constexpr int kDenseBigSide = 50;
// Absorption around large boxes.
constexpr int kAbsorbMinDensity = 15;
constexpr int kAbsorbSolidDensity = 80;
constexpr int kAbsorbMargin = 5;
// Rules joined into tables: margins of the search rectangle.
constexpr int kTableAlongMargin = 15;
constexpr int kTableAcrossMargin = 30;
// Reclassification.
constexpr int kTextRuleMinThickness = 8;
constexpr int kTextRuleMinDensity = 25;
constexpr int kTextRuleMinStrokes = 11;
constexpr int kLongRuleRatio = 25;
constexpr int kShortRuleRatio = 15;
constexpr int kRuleMaxStrokes = 10;
constexpr int kRuleMaxThickness = 200;
constexpr int kRuleMaxPieceLength = 4;  // length per joined component below which a row of pieces is a rule
constexpr int kSolidDensity = 80;
// Broken rule pieces.
constexpr int kPieceAcross = 4;
constexpr int kPieceAlong = 26;

// The strokes are counted along lines that cross the shorter side: column runs for a wide box, row
// runs for a high or square one. A mean of 40 makes a box dense when its shorter side is 60, but
// not when it is 50; a mean above 55 does so at any size.
bool IsDense(const uint8_t* page, int stride, const LayoutBox* b) {
    const int w = BoxWidth(b), h = BoxHeight(b);
    const int m = w > h ? GetMeanColumnRuns(page, stride, b) : GetMeanRowRuns(page, stride, b);
    const int s = w < h ? w : h;
    return m > kDenseStrokes || (m > kDenseStrokesBig && s > kDenseBigSide);
}

// Removes `box` from the list at *head (searching for its predecessor).
void Unlink(LayoutBox** head, LayoutBox* box) {
    // Walking the links themselves instead of the boxes lets the head be removed like any other
    // box. A box that is not in the list leaves it unchanged.
    for (LayoutBox** p = head; *p; p = &(*p)->next) {
        if (*p == box) {
            *p = box->next;
            // The removed box no longer leads back into the list, so a caller that goes on walking
            // must have read its successor beforehand.
            box->next = nullptr;
            return;
        }
    }
}

// The limits are inclusive: a box that ends exactly on the border still counts as inside.
bool Inside(const LayoutBox* b, int x1, int y1, int x2, int y2) {
    return b->x1 >= x1 && b->y1 >= y1 && b->x2 <= x2 && b->y2 <= y2;
}

// Grows each table candidate by the rules that lie wholly within its surroundings. Every join
// removes a rule from the list, so the repeated search comes to an end. Only table candidates
// grow; other large boxes are passed over.
void JoinRulesIntoTables(LayoutBox* large, LayoutBox** rules, bool horizontal) {
    if (!rules) return;
    const int marginX = horizontal ? kTableAlongMargin : kTableAcrossMargin;
    const int marginY = horizontal ? kTableAcrossMargin : kTableAlongMargin;
    for (LayoutBox* t = large; t; t = t->next) {
        if (t->kind != kBoxTableCandidate) continue;
        bool joined = true;
        while (joined) {
            joined = false;
            // Computed anew in each round, because a join moves the corners of the table and can
            // bring further rules within the margins.
            const int ex1 = t->x1 - marginX, ey1 = t->y1 - marginY, ex2 = t->x2 + marginX, ey2 = t->y2 + marginY;
            for (LayoutBox* r = *rules; r; r = r->next) {
                // The third is an integer division: for a table 90 wide a horizontal rule needs a
                // width of at least 31. The limit rises as the table grows.
                const bool longEnough = horizontal ? BoxWidth(r) > BoxWidth(t) / 3 : BoxHeight(r) > BoxHeight(t) / 3;
                if (InSameReverseArea(ex1, ey1, ex2, ey2, r->x1, r->y1, r->x2, r->y2) && longEnough &&
                    Inside(r, ex1, ey1, ex2, ey2)) {
                    JoinBox(t, r);
                    Unlink(rules, r);
                    joined = true;  // search again from the head with the grown table
                    break;
                }
            }
        }
    }
}

// One list of the reclassification: rules of text written across.
void RulesBackToText(const uint8_t* page, int stride, LayoutLists* lists, bool horizontal) {
    // Boxes that go back to chars here are tested once more by the loop of ReclassifyBoxes, which
    // runs afterwards over the whole of chars.
    LayoutBox** from = horizontal ? &lists->hRules : &lists->vRules;
    LayoutBox* previous = nullptr;
    for (LayoutBox* b = *from; b;) {
        LayoutBox* next = b->next;
        const int w = BoxWidth(b), h = BoxHeight(b);
        const int m = horizontal ? GetMeanColumnRuns(page, stride, b) : GetMeanRowRuns(page, stride, b);
        // The stroke mean is in tenths while the aspect is a plain ratio, so long boxes need more
        // strokes: a horizontal box of 200 x 10 has aspect 20 and returns to the characters only
        // with a mean above 20, over two strokes per column.
        const int aspect = horizontal ? w / h : h / w;
        if (h >= kTextRuleMinThickness && BoxDensity(b) > kTextRuleMinDensity && m > kTextRuleMinStrokes &&
            m > aspect) {
            b->kind = horizontal ? kBoxHorizontal : kBoxVertical;
            b->thickness = static_cast<int16_t>(horizontal ? h : w);
            MoveBox(from, &lists->chars, b, previous, next);
        } else {
            // Advances only over boxes that stay, since MoveBox needs the true predecessor in the
            // source list.
            previous = b;
        }
        b = next;
    }
}

// Joins pieces in one pass over the list sorted by the start across the rule. For horizontal rules
// the start of one piece may lie at most 3 rows past the end of the other, and at most 25 columns
// past it along the rule.
void JoinRulePieces(LayoutBox** rules, bool horizontal) {
    if (!rules) return;
    SortLayoutBoxes(rules, horizontal ? offsetof(LayoutBox, y1) : offsetof(LayoutBox, x1));
    for (LayoutBox* a = *rules; a; a = a->next) {
        // Starts from the head for each piece, since an earlier one can come within reach once
        // this piece has grown. The piece being grown is never unlinked itself, so the outer walk
        // keeps its place.
        for (LayoutBox* b = *rules; b;) {
            // Pieces lie in order of their start across the rule.
            const bool inReach = horizontal ? b->y1 < a->y2 + kPieceAcross : b->x1 < a->x2 + kPieceAcross;
            if (!inReach) break;
            LayoutBox* next = b->next;
            if (b != a && InSameReverseArea(a, b)) {
                const bool near = horizontal
                                      ? a->y1 < b->y2 + kPieceAcross && a->x1 < b->x2 + kPieceAlong &&
                                            b->x1 < a->x2 + kPieceAlong
                                      : a->x1 < b->x2 + kPieceAcross && a->y1 < b->y2 + kPieceAlong &&
                                            b->y1 < a->y2 + kPieceAlong;
                if (near) {
                    JoinBox(a, b);
                    Unlink(rules, b);
                }
            }
            b = next;
        }
    }
}
}  // namespace

// Without a current work area there is no pointer array to sort through, and the list keeps its
// order.
void SortLayoutBoxes(LayoutBox** head, int keyOffset, bool ascending) {
    LayoutWork* w = CurrentLayoutWork();
    if (!head || !w) return;
    if (ascending)
        SortBoxListAsc(head, keyOffset, w->boxPtrs, kMaxLayoutBoxes);
    else
        SortBoxListDesc(head, keyOffset, w->boxPtrs, kMaxLayoutBoxes);
}

// Expects chars in ascending order of y1, because the inner loop stops at the first box that
// starts too low. The edges must overlap, not just meet: with rows 10 to 20 in the first box, a
// second one starting at row 19 qualifies, one starting at row 20 does not.
void MergeOverlappingBoxes(const uint8_t* page, int stride, LayoutLists* lists) {
    if (!page || !lists) return;
    bool joined = true;
    while (joined) {
        joined = false;
        LayoutBox* previousA = nullptr;
        for (LayoutBox* a = lists->chars; a;) {
            bool aMoved = false;
            LayoutBox* previousB = a;
            for (LayoutBox* b = a->next; b && b->y1 <= a->y2 - 1;) {
                LayoutBox* nextB = b->next;
                if (InSameReverseArea(a, b) && a->x1 <= b->x2 - 1 && b->x1 <= a->x2 - 1) {
                    // A dense box is not joined to its neighbour but leaves for the large list,
                    // and the neighbour stays for the later boxes. Density is measured again for
                    // each overlapping pair, as earlier joins may have changed the box.
                    if (IsDense(page, stride, a)) {
                        aMoved = true;
                        break;
                    }
                    if (IsDense(page, stride, b)) {
                        MoveBox(&lists->chars, &lists->large, b, previousB, nextB);
                    } else {
                        JoinBox(a, b);
                        previousB->next = nextB;
                        b->next = nullptr;
                        // Only a join asks for another pass: the grown box may now overlap boxes
                        // it was already compared with. Moves to the large list do not enlarge
                        // anything.
                        joined = true;
                    }
                    b = nextB;
                    continue;
                }
                previousB = b;
                b = nextB;
            }
            // Read only after the inner loop, which may have unlinked the box that followed at the
            // start.
            LayoutBox* nextA = a->next;
            if (aMoved)
                MoveBox(&lists->chars, &lists->large, a, previousA, nextA);
            else
                previousA = a;
            a = nextA;
        }
    }
}

void AbsorbAroundLargeBoxes(LayoutLists* lists) {
    if (!lists) return;
    // The order by y1 lets the walk below end at the first character that starts beyond the lower
    // margin.
    SortLayoutBoxes(&lists->chars, offsetof(LayoutBox, y1));
    for (LayoutBox* l = lists->large; l; l = l->next) {
        if (BoxDensity(l) <= kAbsorbMinDensity) continue;
        LayoutBox* previous = nullptr;
        for (LayoutBox* b = lists->chars; b && b->y1 <= l->y2 + kAbsorbMargin;) {
            LayoutBox* next = b->next;
            // Measured for each character again, because every absorbed box changes the extent and
            // the dots of the large one.
            const int lw = BoxWidth(l), lh = BoxHeight(l), density = BoxDensity(l);
            const bool sameKind = (l->kind == kBoxTableCandidate) == (b->kind == kBoxTableCandidate);
            const int x1 = l->x1 - kAbsorbMargin, y1 = l->y1 - kAbsorbMargin;
            const int x2 = l->x2 + kAbsorbMargin, y2 = l->y2 + kAbsorbMargin;
            const bool solid = density > kAbsorbSolidDensity && Inside(b, x1, y1, x2, y2);
            // The character must be nearly as wide as the large box or wider: for a large width of
            // 100, 92 passes (11 * 92 / 10 = 101) and 91 does not (100). It must also keep within
            // the side margins and meet the box in height, margin included.
            const bool asWide = lw < 11 * BoxWidth(b) / 10 && b->x1 >= x1 && b->x2 <= x2 && b->y2 >= y1 && b->y1 <= y2;
            const bool asHigh = lh < 11 * BoxHeight(b) / 10 && b->y1 >= y1 && b->y2 <= y2 && b->x2 >= x1 && b->x1 <= x2;
            if (InSameReverseArea(l, b) && sameKind && (solid || asWide || asHigh)) {
                JoinBox(l, b);
                if (previous)
                    previous->next = next;
                else
                    lists->chars = next;
                b->next = nullptr;
            } else {
                previous = b;
            }
            b = next;
        }
    }
}

void JoinHRulesIntoTables(LayoutBox* large, LayoutBox** hRules) { JoinRulesIntoTables(large, hRules, true); }
void JoinVRulesIntoTables(LayoutBox* large, LayoutBox** vRules) { JoinRulesIntoTables(large, vRules, false); }

// Rules that look like text return to chars first; then each character box is erased as noise,
// filed as a rule, kept, or moved to large, in that order of tests.
void ReclassifyBoxes(uint8_t* page, int stride, LayoutLists* lists, int charSize) {
    if (!page || !lists) return;
    RulesBackToText(page, stride, lists, true);
    RulesBackToText(page, stride, lists, false);
    LayoutBox* previous = nullptr;
    for (LayoutBox* b = lists->chars; b;) {
        LayoutBox* next = b->next;
        if (b->dots <= charSize) {
            // The dots are cleared from the page too, so stroke counts taken for later boxes no
            // longer meet them.
            EraseBox(page, stride, b);
            ++lists->noiseCount;
            MoveBox(&lists->chars, &lists->noise, b, previous, next);
            b = next;
            continue;
        }
        const int w = BoxWidth(b), h = BoxHeight(b), density = BoxDensity(b);
        const bool wide = w > h;
        const int m = wide ? GetMeanColumnRuns(page, stride, b) : GetMeanRowRuns(page, stride, b);
        const int along = wide ? w : h, across = wide ? h : w;
        const int ratio = along / across;
        const int count = b->count > 0 ? b->count : 1;
        // A ratio of 25 needs no more than one stroke on average. From 15 on, a row of small
        // pieces will do as well: 300 long with 80 components gives 3 per component, below the
        // limit of 4. So will a sparse box with at most 1.1 strokes.
        const bool rule = (ratio >= kLongRuleRatio && m <= kRuleMaxStrokes && across <= kRuleMaxThickness) ||
                          (ratio >= kShortRuleRatio &&
                           (along / count < kRuleMaxPieceLength ||
                            (density <= kTextRuleMinDensity && m <= kTextRuleMinStrokes)) &&
                           across <= kRuleMaxThickness);
        if (rule) {
            MoveBox(&lists->chars, wide ? &lists->hRules : &lists->vRules, b, previous, next);
        } else if (m <= kDenseStrokes && (m <= kDenseStrokesBig || across <= kDenseBigSide) &&
                   (density <= kSolidDensity || 3 * charSize >= across)) {
            // Stays a character: not dense by the limits of IsDense, and either not solid or
            // small. With a character size of 20, a solid box stays up to a shorter side of 60.
            previous = b;
        } else {
            MoveBox(&lists->chars, &lists->large, b, previous, next);
        }
        b = next;
    }
}

// One shared row or column is enough here, unlike in MergeOverlappingBoxes. Table candidates
// neither absorb nor are absorbed. No order of the list is assumed, so every search runs from the
// head.
void MergeOverlappingLargeBoxes(LayoutBox** large) {
    if (!large) return;
    for (LayoutBox* a = *large; a; a = a->next) {
        bool joined = true;
        while (joined) {
            joined = false;
            for (LayoutBox* b = *large; b; b = b->next) {
                if (b == a || a->kind == kBoxTableCandidate || b->kind == kBoxTableCandidate) continue;
                if (InSameReverseArea(a, b) && a->x1 <= b->x2 && a->x2 >= b->x1 && a->y1 <= b->y2 &&
                    a->y2 >= b->y1) {
                    JoinBox(a, b);
                    Unlink(large, b);
                    joined = true;
                    break;
                }
            }
        }
    }
}

void JoinRulePiecesH(LayoutBox** hRules) { JoinRulePieces(hRules, true); }
void JoinRulePiecesV(LayoutBox** vRules) { JoinRulePieces(vRules, false); }
