// Conversion of blocks into the region tree and its freeing. A rectangle of
// a block becomes x = x1 f, y = y1 f, width (x2 - x1 + 1 + a) f and height
// likewise, with a = 2 at factor 2 (the reduction loses up to a dot on each
// side) and 0 at factor 4; bounds use a = 0 at both factors.
#include "kanji/layout/region_tree.h"

#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kFactor2Widening = 2;  // reduced dots added to pieces at factor 2

// Only the size takes the widening, so a piece grows to the right and downwards while its origin
// stays put. At factor 2, x1 = 10 and x2 = 19 give x = 20 and width (19 - 10 + 1 + 2) * 2 = 24;
// the bound of the same block gets 20.
ZOK_RECT ToPage(const LayoutRect& r, int factor, int widening) {
    ZOK_RECT out;
    out.x = static_cast<int16_t>(r.x1 * factor);
    out.y = static_cast<int16_t>(r.y1 * factor);
    out.width = static_cast<int16_t>((r.x2 - r.x1 + 1 + widening) * factor);
    out.height = static_cast<int16_t>((r.y2 - r.y1 + 1 + widening) * factor);
    return out;
}

int PieceWidening(int factor) { return factor == 2 ? kFactor2Widening : 0; }

void Relabel(LayoutBlock* list, int depth) {
    constexpr int kMaxDepth = 2000;  // more levels than blocks cannot exist: a cycle
    if (depth > kMaxDepth) return;
    for (LayoutBlock* b = list; b; b = b->next) {
        if (b->kind == kBlockHorizontalText || b->kind == kBlockVerticalText)
            b->kind = kRelabelledText;
        else if (b->kind == kBlockTable)
            b->kind = kRelabelledTable;
        if (b->child) Relabel(b->child, depth + 1);
    }
}

// On failure the partly built tree stays reachable from *head, and freeing it is left to the
// caller.
int Convert(const LayoutBlock* blocks, _ZOK_REGN* parent, const ZOK_IMAGE* page, _ZOK_REGN** head, int factor) {
    _ZOK_REGN** tail = head;
    int count = 0;
    for (const LayoutBlock* b = blocks; b; b = b->next) {
        if (b->kind == kBlockDropped) continue;
        // Dropped blocks are skipped before the count, and each child list starts its own count in
        // the recursive call.
        if (++count > kMaxSiblingRegions) return kLayoutOverflow;
        _ZOK_REGN* r = AllocREGNArray(1);
        if (!r) return kLayoutNoMemory;
        *r = _ZOK_REGN{};
        r->rectCount = b->rectCount;
        r->type = b->kind;
        r->parent = parent;
        *tail = r;
        // The region joins the list before its rectangles are allocated, so a failure further down
        // still leaves it where the caller's cleanup finds it.
        tail = &r->next;
        if (b->rectCount > 0) {
            r->rects = AllocRectArray(b->rectCount);
            if (!r->rects) return kLayoutNoMemory;
            for (int i = 0; i < b->rectCount; ++i) {
                r->rects[i] = ToPage(b->rects[i], factor, PieceWidening(factor));
                ClipRectToImage(&r->rects[i], page);
            }
        }
        r->bound = AllocRectArray(1);
        // Unlike the rectangles, the bound is read without a test: a block that is not dropped
        // must have one.
        if (!r->bound) return kLayoutNoMemory;
        *r->bound = ToPage(*b->bound, factor, 0);
        ClipRectToImage(r->bound, page);
        if (b->child) {
            if (int code = Convert(b->child, r, page, &r->child, factor); code != kLayoutOk) return code;
        }
    }
    return kLayoutOk;
}
}  // namespace

// With a page width of 100, x = 95 and width 10 become width 5, while x = 120 and width 10 become
// x = 99 and width 1. The origin is corrected first because the size is cut against it.
void ClipRectToImage(ZOK_RECT* rect, const ZOK_IMAGE* page) {
    if (!rect || !page) return;
    if (rect->x > page->width) rect->x = static_cast<int16_t>(page->width - 1);
    if (rect->y > page->height) rect->y = static_cast<int16_t>(page->height - 1);
    if (rect->x + rect->width > page->width) {
        const int w = page->width - rect->x;
        rect->width = static_cast<int16_t>(w < 1 ? 1 : w);
    }
    if (rect->y + rect->height > page->height) {
        const int h = page->height - rect->y;
        rect->height = static_cast<int16_t>(h < 1 ? 1 : h);
    }
}

// The rectangle is built with the same widening and clipping as in Convert, so its size equals
// that of the region's first piece. Sizes must match exactly; positions are not compared.
int SpansReverseRect(const LayoutBlock* block, const ZOK_RECT* rect, const ZOK_IMAGE* page) {
    if (!block || !rect || block->rectCount <= 0 || !block->rects) return 0;
    const int factor = LayoutReductionFactor();
    ZOK_RECT r = ToPage(block->rects[0], factor, PieceWidening(factor));
    ClipRectToImage(&r, page);
    return r.width == rect->width || r.height == rect->height;
}

void RelabelBlockKinds(LayoutBlock* blocks) { Relabel(blocks, 0); }

int ConvertLayoutBlocks(const LayoutBlock* blocks, _ZOK_REGN* parent, const ZOK_IMAGE* page, _ZOK_REGN** out) {
    if (!out) return 2;
    _ZOK_REGN* head = nullptr;
    const int code = Convert(blocks, parent, page, &head, LayoutReductionFactor());
    if (code != kLayoutOk) {
        // The parent's child list is not touched by the conversion, so the unlinking step in the
        // free finds nothing to remove there for the top-level regions.
        ZOK2FreeRegionInf(head);
        *out = nullptr;
        return code;
    }
    *out = head;
    return kLayoutOk;
}

ZOK_API int ZOK2FreeRegionInf(_ZOK_REGN* list) {
    for (_ZOK_REGN* r = list; r;) {
        _ZOK_REGN* next = r->next;
        ZOK2MemFree(r->rects);
        ZOK2MemFree(r->bound);
        if (r->parent) {
            // Taking the region out of its parent's list keeps that list valid when only its tail
            // is freed. The parent must therefore still be allocated.
            for (_ZOK_REGN** p = &r->parent->child; *p; p = &(*p)->next) {
                if (*p == r) {
                    *p = r->next;
                    break;
                }
            }
        }
        // Children go before the region itself, because freeing each child reads and rewrites this
        // region's child pointer.
        if (r->child) ZOK2FreeRegionInf(r->child);
        ZOK2MemFree(r);
        r = next;
    }
    return 0;
}
