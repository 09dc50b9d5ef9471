// Layout driver. The page is copied, reduced 4:1 (at 300 dpi and above) or
// 2:1, and analysed in one work area. In white-on-black mode a first pass
// runs on the copy with the searched rectangle inverted; its text blocks
// (marked 0x80) are kept for the normal second pass, which runs with the
// full-resolution copy available to the rule and figure separation; when
// that pass finds nothing (the area is exactly a black band) the kept blocks
// stand alone. The blocks are then converted into the region tree in page
// dots.
#include "kanji/layout/layout_recog.h"

#include <cstring>

#include "kanji/char/features/page_facts.h"
#include "kanji/imagelib/image/reduce.h"
#include "kanji/imagelib/image/reverse.h"
#include "kanji/layout/block_merge.h"
#include "kanji/layout/block_pool.h"
#include "kanji/layout/block_verify.h"
#include "kanji/layout/classify.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"
#include "kanji/layout/reading_order.h"
#include "kanji/layout/region_tree.h"
#include "kanji/layout/text_blocks.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "layout/lay_recg";

// The first pass of white-on-black mode, on the inverted copy.
bool InvertedPass() { return g_reverseMode && !g_layoutPassPage; }
constexpr int kBadArgument = 2;

void FreeReverseRects() {
    while (g_layoutReverseRects) {
        LayoutReverseRect* next = g_layoutReverseRects->next;
        ZOK2MemFree(g_layoutReverseRects);
        g_layoutReverseRects = next;
    }
}

// The engine's white-on-black rectangles in reduced dots; false on memory failure.
bool BuildReverseRects(int f) {
    LayoutReverseRect** tail = &g_layoutReverseRects;
    long count = 0;
    constexpr long kMaxNodes = 1L << 20;
    for (const ReverseRectNode* n = ReverseRectList(); n && count < kMaxNodes; n = n->next, ++count) {
        auto* node = static_cast<LayoutReverseRect*>(LayoutMemAlloc(sizeof(LayoutReverseRect)));
        if (!node) return false;
        node->x1 = static_cast<int16_t>(n->x1 / f);
        node->y1 = static_cast<int16_t>(n->y1 / f);
        node->x2 = static_cast<int16_t>((n->x2 + f - 1) / f);
        node->y2 = static_cast<int16_t>((n->y2 + f - 1) / f);
        node->next = nullptr;
        *tail = node;
        tail = &node->next;
    }
    return true;
}

int Reduce(const ZOK_IMAGE& copy, uint8_t* reduced, size_t reducedBytes, int f) {
    std::memset(reduced, 0, reducedBytes);
    return f == 4 ? ReduceImageBy4(copy.data, reduced, copy.width, copy.height, copy.bytesPerRow)
                  : ReduceImageBy2(copy.data, reduced, copy.width, copy.height, copy.bytesPerRow);
}

// The reading order widens the bound of a block that shares no row with
// another to the whole area, so that it is read before or after the columns
// beside it. A table's region is handed out as the table's frame (the host
// reads the table within its bound), so once the order is fixed each table
// takes its bound from its rectangles again.
void FitTableBounds(LayoutBlock* blocks) {
    for (LayoutBlock* b = blocks; b; b = b->next)
        if (b->kind == kBlockTable) ComputeBlockBound(b);
}

bool ValidArguments(const ZOK_IMAGE* image, const ZOK_RECT* rect) {
    if (!image || !rect || !image->data || image->width <= 0 || image->height <= 0) return false;
    if (image->bytesPerRow < (image->width + 7) / 8) return false;
    if (rect->x < 0 || rect->y < 0 || rect->width <= 0 || rect->height <= 0) return false;
    return rect->x + rect->width <= image->width && rect->y + rect->height <= image->height;
}
}  // namespace

int ExtractLayoutBlocks(uint8_t* page, int stride, int x, int y, int width, int height, LayoutHolder* holder) {
    if (!holder) return kBadArgument;
    LayoutLists* lists = nullptr;
    LayoutDirection* dir = nullptr;
    // White-on-black text kept from the inverted pass. A pass over exactly a
    // black band finds nothing of its own (the band spans the area and is
    // dropped), so the kept blocks then stand alone rather than being lost.
    LayoutBlock* const kept = holder->blocks;
    const int code = ClassifyComponents(page, stride, x, y, width, height, &lists, &dir);
    if (code != kLayoutOk && !kept) {
        holder->blocks = nullptr;
        return code;
    }
    LayoutBlock* blocks = code == kLayoutOk ? BuildTextBlocks(page, stride, lists, dir) : nullptr;
    if (kept) {
        if (blocks) {
            MergeReverseBlocks(kept, &blocks);
            blocks = AppendBlockList(blocks, kept);
        } else {
            blocks = kept;
        }
    }
    NestLayoutBlocks(&blocks, width, height, page, stride);
    VerifyTextBlocks(page, stride, blocks, x, y, width, height);
    // On the inverted page the paper between two bands is black but belongs
    // to no block, so the block merging, which only looks at blocks, is
    // kept from joining the texts of neighbouring bands across it.
    const bool inverted = InvertedPass();
    SetMergeBarrierPage(inverted ? page : nullptr, stride);
    MergeAdjacentTextBlocks(blocks);
    AbsorbTextBlockGroups(blocks);
    SetMergeBarrierPage(nullptr, 0);
    // On the inverted page all paper is black: there, blocks that meet are
    // not joined.
    if (!inverted) JoinOverlappingTextBlocks(blocks, page, stride);
    // The inverted pass's blocks are ordered among the normal pass's blocks,
    // so that pass does not order them (ordering would also stretch the
    // bound of a band's line that shares no rows with the other bands over
    // the whole width).
    if (!inverted) blocks = OrderLayoutBlocks(blocks, x, y, width, height);
    FitTableBounds(blocks);
    if (g_layoutMode & kModeRelabel) RelabelBlockKinds(blocks);
    holder->blocks = blocks;
    return kLayoutOk;
}

namespace {
int LayoutRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_REGN** out) {
    ZOK_LOG(kSource, "\n");
    if (!ValidArguments(image, rect) || !out) {
        ZOK_LOG(kSource, "\n");
        return kBadArgument;
    }
    const size_t pageBytes = static_cast<size_t>(image->height) * image->bytesPerRow;
    ZOK_IMAGE copy{static_cast<uint8_t*>(ZOK2MemAlloc(pageBytes)), image->width, image->height, image->bytesPerRow};
    if (!copy.data) {
        ZOK_LOG(kSource, "page copy not allocated\n");
        return kLayoutNoMemory;
    }
    std::memcpy(copy.data, image->data, pageBytes);
    if (g_reverseMode) InvertImageRect(&copy, rect);
    const int f = LayoutReductionFactor();
    const int rx = rect->x / f, ry = rect->y / f;
    const int rw = (rect->width + f - 1) / f, rh = (rect->height + f - 1) / f;
    const int xEnd = (rect->x + rect->width + f - 1) / f, yEnd = (rect->y + rect->height + f - 1) / f;
    // Rows of the reduced page as the reductions write them (16-bit words),
    // never shorter than the 32-bit rows the layout work expects.
    const int reducedWidth = (image->width + f - 1) / f, reducedHeight = (image->height + f - 1) / f;
    const size_t reducedBytes = static_cast<size_t>((reducedWidth + 31) / 32) * 4 * reducedHeight;
    auto* reduced = static_cast<uint8_t*>(LayoutMemAlloc(reducedBytes));
    int result = kLayoutNoMemory;
    int code;
    LayoutHolder holder{nullptr};
    if (!reduced) goto freeCopy;
    {
        const int stride = Reduce(copy, reduced, reducedBytes, f);
        if (!BuildReverseRects(f)) goto freeAll;
        g_layoutPassPage = nullptr;
        if ((code = AllocLayoutWork(xEnd, yEnd)) != kLayoutOk) {
            result = code;
            goto freeAll;
        }
        code = ExtractLayoutBlocks(reduced, stride, rx, ry, rw, rh, &holder);
        if (code != kLayoutOk) {
            result = code;
            goto freeWork;
        }
        if (g_reverseMode) {
            LayoutBlock* kept = nullptr;
            LayoutBlock** tail = &kept;
            for (LayoutBlock* b = holder.blocks; b;) {
                LayoutBlock* next = b->next;
                b->next = nullptr;
                if ((b->kind == kBlockHorizontalText || b->kind == kBlockVerticalText) &&
                    !SpansReverseRect(b, rect, image)) {
                    b->kind = static_cast<int16_t>(b->kind + kReversePassMark);
                    *tail = b;
                    tail = &b->next;
                }
                b = next;
            }
            holder.blocks = kept;
            InvertImageRect(&copy, rect);
            g_layoutPassPage = &copy;
            const int stride2 = Reduce(copy, reduced, reducedBytes, f);
            ExtractLayoutBlocks(reduced, stride2, rx, ry, rw, rh, &holder);
        }
        if (!holder.blocks)
            result = kLayoutNoRegion;
        else
            result = ConvertLayoutBlocks(holder.blocks, nullptr, image, out);
    }
freeWork:
    FreeLayoutWork();
freeAll:
    FreeReverseRects();
    g_layoutPassPage = nullptr;
    LayoutMemFree(reduced, 0);
freeCopy:
    ZOK2MemFree(copy.data);
    ZOK_LOG(kSource, "\n");
    return result;
}
}  // namespace

ZOK_API int ZOK2LayoutRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_REGN** out) {
    try {
        return LayoutRecog(image, rect, out);
    } catch (...) {
        FreeLayoutWork();
        FreeReverseRects();
        g_layoutPassPage = nullptr;
        return kLayoutNoMemory;
    }
}
