// List operations on components and blocks. Containment is by inclusive
// corners; separators meet when a corner of one lies within 2 dots of an
// end corner of the other.
#include "kanji/layout/list_ops.h"

#include <cstdlib>

#include "kanji/layout/components.h"
#include "kanji/layout/dot_tests.h"
#include "kanji/layout/layout_work.h"

namespace {
// The reach applies to x and y separately and is inclusive, so corners (10,50) and (12,48) still
// meet while (10,50) and (13,50) do not.
constexpr int kCornerReach = 2;

// Edges may coincide, so a box counts as inside an exact duplicate and inside itself.
bool Inside(const LayoutBox* b, const LayoutBox* o) {
    return b->x1 >= o->x1 && b->y1 >= o->y1 && b->x2 <= o->x2 && b->y2 <= o->y2;
}

// Hands each piece to the smallest large component containing it, measured by width or by height
// alone. A piece that no component contains stays in its list.
void AttachToLarge(LayoutBox** pieces, LayoutBox** large, bool byWidth) {
    if (!pieces || !large) return;
    LayoutBox* previous = nullptr;
    for (LayoutBox* p = *pieces; p;) {
        LayoutBox* best = nullptr;
        for (LayoutBox* l = *large; l; l = l->next) {
            if (!Inside(p, l)) continue;
            const int size = byWidth ? BoxWidth(l) : BoxHeight(l);
            // The strict comparison leaves a tie with the component that comes first in the list.
            if (!best || size < (byWidth ? BoxWidth(best) : BoxHeight(best))) best = l;
        }
        if (!best) {
            previous = p;
            p = p->next;
            continue;
        }
        // The box is remembered first because nothing else in this branch advances p; the loop
        // relies on UnlinkBox for that. Only after unlinking may next be overwritten, since the
        // old list is still joined through it.
        LayoutBox* moved = p;
        UnlinkBox(pieces, &p, &previous);
        moved->next = best->pieces;
        best->pieces = moved;
    }
}

bool Near(int ax, int ay, int bx, int by) { return std::abs(ax - bx) <= kCornerReach && std::abs(ay - by) <= kCornerReach; }
}  // namespace

void DropRulesInsideRules(LayoutBox** pieces, LayoutBox** rules) {
    if (!pieces || !rules) return;
    LayoutBox* previous = nullptr;
    for (LayoutBox* p = *pieces; p;) {
        bool inside = false;
        // One enclosing rule is enough, so the scan stops there. The two lists must be distinct,
        // or each piece would be found inside itself and dropped.
        for (LayoutBox* r = *rules; r && !inside; r = r->next) inside = Inside(p, r);
        if (inside) {
            UnlinkBox(pieces, &p, &previous);
        } else {
            previous = p;
            p = p->next;
        }
    }
}

void AttachHRulesToLarge(LayoutBox** pieces, LayoutBox** large) { AttachToLarge(pieces, large, true); }
void AttachVRulesToLarge(LayoutBox** pieces, LayoutBox** large) { AttachToLarge(pieces, large, false); }

void MoveBigCharsToLarge(LayoutLists* lists, int16_t size) {
    if (!lists) return;
    LayoutBox* previous = nullptr;
    for (LayoutBox* b = lists->chars; b;) {
        LayoutBox* next = b->next;
        // The shorter side decides, so long thin boxes stay: with size 40, a 200 by 40 box remains
        // and a 200 by 41 box moves.
        const int shorter = BoxWidth(b) < BoxHeight(b) ? BoxWidth(b) : BoxHeight(b);
        if (shorter > size) {
            b->kind = kBoxLargeNonText;
            MoveBox(&lists->chars, &lists->large, b, previous, next);
        } else {
            previous = b;
        }
        b = next;
    }
}

LayoutBlock* TakeBlocksOfKind(LayoutBlock** head, int16_t kind) {
    if (!head) return nullptr;
    LayoutBlock* taken = nullptr;
    LayoutBlock* previous = nullptr;
    for (LayoutBlock* b = *head; b;) {
        LayoutBlock* next = b->next;
        if (b->kind == kind) {
            if (previous)
                previous->next = next;
            else
                *head = next;
            // Prepending reverses the order: matches A, B, C come back as C, B, A. The blocks left
            // behind keep their order.
            b->next = taken;
            taken = b;
        } else {
            previous = b;
        }
        b = next;
    }
    return taken;
}

int IsFreeSeparator(const LayoutBlock* first, const LayoutBlock* s) {
    if (!s || !s->bound) return 1;
    const LayoutRect& a = *s->bound;
    const bool horizontal = a.x2 - a.x1 > a.y2 - a.y1;
    int steps = 0;
    // The step limit ends the walk even if the list loops back on itself.
    for (const LayoutBlock* t = first; t && steps <= kMaxLayoutBlocks; t = t->next, ++steps) {
        if (t->kind != kBlockSeparator || !t->bound) continue;
        const LayoutRect& b = *t->bound;
        // Strict on both sides, so a square never counts as the other orientation, and s needs no
        // exclusion when the walk reaches it.
        const bool otherOrientation = horizontal ? b.x2 - b.x1 < b.y2 - b.y1 : b.y2 - b.y1 < b.x2 - b.x1;
        if (!otherOrientation) continue;
        // A horizontal (10,50)-(200,52) and a vertical (9,51)-(11,300) start within one dot of
        // each other, so the result is 0.
        if (Near(b.x1, b.y1, a.x1, a.y1) || Near(b.x1, b.y1, a.x2, a.y2) || Near(b.x2, b.y2, a.x2, a.y2) ||
            Near(b.x2, b.y2, a.x1, a.y1))
            return 0;
    }
    return 1;
}

void SplitSeparators(LayoutBlock** head, LayoutBlock** horizontal, LayoutBlock** vertical) {
    if (!head || !horizontal || !vertical) return;
    *horizontal = nullptr;
    *vertical = nullptr;
    LayoutBlock* first = *head;
    LayoutBlock* previous = nullptr;
    for (LayoutBlock* b = *head; b;) {
        LayoutBlock* next = b->next;
        if (b->kind == kBlockSeparator && IsFreeSeparator(first, b)) {
            if (previous)
                previous->next = next;
            else
                *head = next;
            const LayoutRect& r = *b->bound;
            // Width must exceed height to count as horizontal; a square goes to the vertical list.
            LayoutBlock** out = r.x2 - r.x1 > r.y2 - r.y1 ? horizontal : vertical;
            b->next = *out;
            *out = b;
        } else {
            previous = b;
        }
        b = next;
    }
}

GroupRef* MakeGroupRefs(LayoutBlock* blocks, int16_t n) {
    LayoutWork* w = CurrentLayoutWork();
    // The entries come from one shared array, and a request that fills it exactly still succeeds.
    // With 10 in use and n = 5, the caller gets entries 10 to 14.
    if (!w || n <= 0 || w->groupRefCount + n > kMaxGroupRefs) return nullptr;
    GroupRef* first = &w->groupRefs[w->groupRefCount];
    w->groupRefCount += n;
    int i = 0;
    for (LayoutBlock* b = blocks; b && i < n; b = b->next, ++i) {
        GroupRef& r = first[i];
        r.column = -1;
        r.block = b;
        r.belowCount = 0;
        r.aboveCount = 0;
        r.order = -1;
    }
    return first;
}

// Rewrites the blocks' next links to follow the array order: entries holding C, A, B give C, A, B,
// with B ending the list.
LayoutBlock* LinkGroupRefs(GroupRef* first, int16_t n) {
    if (!first || n <= 0) return nullptr;
    for (int i = 0; i < n; ++i) {
        if (!first[i].block) continue;
        first[i].block->next = i + 1 < n ? first[i + 1].block : nullptr;
    }
    return first[0].block;
}
