// Block pool and block sorts. The list sorts copy the list into the
// block-pointer work array, sort it there with one middle-pivot quicksort and
// relink in array order. The key is read through each block's bound, so
// these sorts index the array themselves instead of using the box sorts
// (which read a field inside the record). The reading-order sorts swap every
// field of an entry but its reserved bytes.
#include "kanji/layout/block_pool.h"

#include <utility>

#include "kanji/layout/layout_work.h"

namespace {
// The block's bound must be set, since it is read without a check. A key other than the first
// three reads y2, which is why SortBlockPtrs tests ValidKey before sorting.
int16_t BoundKey(const LayoutBlock* block, int key) {
    const LayoutRect* r = block->bound;
    switch (key) {
        case kKeyX1: return r->x1;
        case kKeyY1: return r->y1;
        case kKeyX2: return r->x2;
        default: return r->y2;
    }
}
bool ValidKey(int key) { return key == kKeyX1 || key == kKeyY1 || key == kKeyX2 || key == kKeyY2; }

// Sorts the inclusive range lo to hi; an empty or one-entry range ends at once. Keys 3 1 2 take
// pivot 1: the first swap gives 1 3 2, then the right part, with pivot 3, becomes 1 2 3. Entries
// of equal key may change places.
template <class KeyOf, class Before, class Swap>
void QuickSortIndexed(int lo, int hi, KeyOf keyOf, Before before, Swap swap) {
    while (lo < hi) {
        // The pivot is held as a value because the swaps below may move the entry it came from.
        // The comparison must be strict: the scans stop at a key equal to the pivot, which keeps
        // them inside the range.
        const int pivot = keyOf((lo + hi) / 2);
        int i = lo, j = hi;
        do {
            while (before(keyOf(i), pivot)) ++i;
            while (before(pivot, keyOf(j))) --j;
            if (i <= j) {
                swap(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part is sorted by recursion, the right part by going round the loop with a new
        // lo.
        if (lo < j) QuickSortIndexed(lo, j, keyOf, before, swap);
        lo = i;
    }
}
bool Less(int a, int b) { return a < b; }
bool Greater(int a, int b) { return a > b; }

// Sorts what already stands in blockSort; the caller must have filled lo to hi with blocks, and
// their next links stay untouched.
void SortBlockPtrs(int lo, int hi, int key, bool (*before)(int, int)) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || lo < 0 || hi >= kMaxLayoutBlocks || !ValidKey(key)) return;
    LayoutBlock** a = w->blockSort;
    QuickSortIndexed(
        lo, hi, [&](int i) { return static_cast<int>(BoundKey(a[i], key)); }, before,
        [&](int i, int j) { std::swap(a[i], a[j]); });
}

void SortBlockList(LayoutBlock** head, int key, bool ascending) {
    LayoutWork* w = CurrentLayoutWork();
    if (!head || !*head || !(*head)->next || !w) return;
    int n = 0;
    for (LayoutBlock* b = *head; b; b = b->next) {
        // Nothing has been relinked at this point, so the list keeps its order. The limit also
        // ends the walk of a list that loops.
        if (n >= kMaxLayoutBlocks) return;  // cannot be longer than the pool; leave it
        w->blockSort[n++] = b;
    }
    // With an unknown key the sort is skipped and the relinking below restores the same order.
    if (ValidKey(key)) SortBlockPtrs(0, n - 1, key, ascending ? Less : Greater);
    // The last block's next must become null, or its old link could lead back into the list.
    for (int i = 0; i < n; ++i) w->blockSort[i]->next = i + 1 < n ? w->blockSort[i + 1] : nullptr;
    *head = w->blockSort[0];
}

// A field added to GroupRef has to be swapped here too, or it stays at its index while the rest of
// the entry moves.
void SwapRefs(GroupRef* refs, int i, int j) {
    std::swap(refs[i].column, refs[j].column);
    std::swap(refs[i].block, refs[j].block);
    std::swap(refs[i].belowCount, refs[j].belowCount);
    std::swap(refs[i].aboveCount, refs[j].aboveCount);
    std::swap(refs[i].order, refs[j].order);
}

// Only null refs is caught; lo and hi must lie inside the caller's array.
template <class KeyOf>
void SortRefs(GroupRef* refs, int lo, int hi, KeyOf keyOf, bool (*before)(int, int)) {
    if (!refs) return;
    QuickSortIndexed(
        lo, hi, [&](int i) { return keyOf(refs[i]); }, before, [&](int i, int j) { SwapRefs(refs, i, j); });
}
}  // namespace

// Hands out the next unused rectangle, or null when all are taken. Its contents are not cleared,
// so the taker must fill it.
LayoutRect* TakeLayoutRect() {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || w->rectCount >= kMaxLayoutRects) return nullptr;
    return &w->rects[w->rectCount++];
}

TextBlockInfo* TakeTextBlockInfo() {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || w->textInfoCount >= kMaxTextInfos) return nullptr;
    return &w->textInfos[w->textInfoCount++];
}

LayoutBlock* CreateLayoutBlock(int rectCount, LayoutRect* rects, LayoutBlock* parent) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || w->blockCount >= kMaxLayoutBlocks) return nullptr;
    // Taken before the block slot is counted, so running out of rectangles uses up no block.
    LayoutRect* bound = TakeLayoutRect();
    if (!bound) return nullptr;
    LayoutBlock* b = &w->blocks[w->blockCount++];
    *b = LayoutBlock{};
    b->rectCount = static_cast<int16_t>(rectCount);
    // The rectangles are kept by pointer, not copied, so they must live as long as the block.
    b->rects = rects;
    b->parent = parent;
    // A new block counts as dropped, and merging's conflict test passes over it, until the caller
    // gives it a kind.
    b->kind = kBlockDropped;
    b->bound = bound;
    // With no rectangles this leaves the bound unfilled, and the caller must set it before any
    // sort by position.
    ComputeBlockBound(b);
    return b;
}

// Must be called again when the rectangles change. Rectangles (10,5)-(20,15) and (4,8)-(18,30)
// give (4,5)-(20,30).
void ComputeBlockBound(LayoutBlock* block) {
    if (!block || block->rectCount <= 0 || !block->rects || !block->bound) return;
    LayoutRect u = block->rects[0];
    for (int i = 1; i < block->rectCount; ++i) {
        const LayoutRect& r = block->rects[i];
        if (r.x1 < u.x1) u.x1 = r.x1;
        if (r.y1 < u.y1) u.y1 = r.y1;
        if (r.x2 > u.x2) u.x2 = r.x2;
        if (r.y2 > u.y2) u.y2 = r.y2;
    }
    *block->bound = u;
}

// Both lists must end and share no block, since a shared one would close a loop. The result is the
// new head, which matters when head is null.
LayoutBlock* AppendBlockList(LayoutBlock* head, LayoutBlock* list) {
    if (!head) return list;
    LayoutBlock* last = head;
    while (last->next) last = last->next;
    last->next = list;
    return head;
}

void ReverseBlockList(LayoutBlock** head) {
    if (!head) return;
    LayoutBlock* done = nullptr;
    for (LayoutBlock* b = *head; b;) {
        // Saved first, because the next line turns this link backwards.
        LayoutBlock* next = b->next;
        b->next = done;
        done = b;
        b = next;
    }
    *head = done;
}

void SortBlockListAsc(LayoutBlock** head, int key) { SortBlockList(head, key, true); }
void SortBlockListDesc(LayoutBlock** head, int key) { SortBlockList(head, key, false); }
// Works on the same blockSort array that the list sorts overwrite, so a list sort in between loses
// its contents.
void QuickSortBlockPtrsAsc(int lo, int hi, int key) { SortBlockPtrs(lo, hi, key, Less); }
void QuickSortBlockPtrsDesc(int lo, int hi, int key) { SortBlockPtrs(lo, hi, key, Greater); }

void SortGroupRefsByOrder(GroupRef* refs, int lo, int hi) {
    SortRefs(refs, lo, hi, [](const GroupRef& r) { return static_cast<int>(r.order); }, Less);
}
// Like the other sorts by position, needs a block with a bound in every entry of the range.
void SortGroupRefsByLeft(GroupRef* refs, int lo, int hi) {
    SortRefs(refs, lo, hi, [](const GroupRef& r) { return static_cast<int>(r.block->bound->x1); }, Less);
}
void SortGroupRefsByRight(GroupRef* refs, int lo, int hi) {
    SortRefs(refs, lo, hi, [](const GroupRef& r) { return static_cast<int>(r.block->bound->x2); }, Less);
}
void SortGroupRefsByTop(GroupRef* refs, int lo, int hi) {
    SortRefs(refs, lo, hi, [](const GroupRef& r) { return static_cast<int>(r.block->bound->y1); }, Less);
}
void SortGroupRefsByColumnDesc(GroupRef* refs, int lo, int hi) {
    SortRefs(refs, lo, hi, [](const GroupRef& r) { return static_cast<int>(r.column); }, Greater);
}
void SortGroupRefsByRightDesc(GroupRef* refs, int lo, int hi) {
    SortRefs(refs, lo, hi, [](const GroupRef& r) { return static_cast<int>(r.block->bound->x2); }, Greater);
}
void SortGroupRefsByTopDesc(GroupRef* refs, int lo, int hi) {
    SortRefs(refs, lo, hi, [](const GroupRef& r) { return static_cast<int>(r.block->bound->y1); }, Greater);
}
void SortGroupRefsByBottomDesc(GroupRef* refs, int lo, int hi) {
    SortRefs(refs, lo, hi, [](const GroupRef& r) { return static_cast<int>(r.block->bound->y2); }, Greater);
}
