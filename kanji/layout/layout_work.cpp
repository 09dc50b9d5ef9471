// The layout work area: one zeroed block from the basis allocator, carved
// into its areas in a fixed order, each starting on a pointer boundary.
#include "kanji/layout/layout_work.h"

#include "platform/basis/process/memory.h"

namespace {
// Computes where each pool of the layout work area starts, then allocates the area once and points
// the header record at the pools. Carve is the single source of offsets: both the size query and
// the allocation go through it. The header sits at the start of the block, so one free releases
// the record and its pools together.
constexpr size_t kAreaAlign = alignof(void*);

LayoutWork* g_work = nullptr;
uint8_t* g_block = nullptr;

// Rounds up to the next multiple: with 8-byte pointers 13 becomes 16, while 16 stays 16.
size_t Align(size_t n) { return (n + kAreaAlign - 1) / kAreaAlign * kAreaAlign; }

// An extent of 50 gives 101 + 128 = 229 bins, an extent of 2000 gives 2001 + 128 = 2129.
int HistogramBins(int extent) { return (extent + 1 > kCharSizeBins ? extent + 1 : kCharSizeBins) + kHistogramSlack; }

// Offsets of the areas after the header record; `total` gets the size.
struct Carving {
    size_t blocks, blockSort, rects, runsA, runsB, boxes, boxPtrs, groupRefs, textInfos, context, histogram, total;
};

Carving Carve(int extent) {
    Carving c{};
    size_t at = Align(sizeof(LayoutWork));
    // Returns the current offset and moves on to the next aligned one, so the order of the calls
    // below fixes the order of the pools.
    auto take = [&at](size_t bytes) {
        size_t start = at;
        at = Align(at + bytes);
        return start;
    };
    c.blocks = take(sizeof(LayoutBlock) * kMaxLayoutBlocks);
    c.blockSort = take(sizeof(LayoutBlock*) * kMaxLayoutBlocks);
    c.rects = take(sizeof(LayoutRect) * kMaxLayoutRects);
    // A row of extent dots has at most half as many separate black runs, rounded up, so one entry
    // per dot is enough.
    c.runsA = take(sizeof(LayoutRun) * static_cast<size_t>(extent));
    c.runsB = take(sizeof(LayoutRun) * static_cast<size_t>(extent));
    c.boxes = take(sizeof(LayoutBox) * kMaxLayoutBoxes);
    c.boxPtrs = take(sizeof(LayoutBox*) * kMaxLayoutBoxes);
    c.groupRefs = take(sizeof(GroupRef) * kMaxGroupRefs);
    c.textInfos = take(sizeof(TextBlockInfo) * kMaxTextInfos);
    c.context = take(sizeof(int16_t) * 2 * kMaxContextEntries);
    c.histogram = take(sizeof(uint16_t) * static_cast<size_t>(HistogramBins(extent)));
    c.total = at;
    return c;
}
}  // namespace

size_t LayoutWorkBytes(int extent) { return Carve(extent).total; }

int AllocLayoutWork(int xEnd, int yEnd) {
    if (xEnd <= 0 || yEnd <= 0) return 2;
    // Limits that are not positive return before this and leave an earlier area in place; from
    // here on, pointers into that area are dead.
    FreeLayoutWork();
    const int extent = xEnd > yEnd ? xEnd : yEnd;
    const Carving c = Carve(extent);
    // The counts, lists and direction are not set below; they rely on the cleared block to start
    // at zero or null.
    auto* block = static_cast<uint8_t*>(ZOK2MemCalloc(1, c.total));
    if (!block) return kLayoutNoMemory;
    auto* work = reinterpret_cast<LayoutWork*>(block);
    work->xEnd = static_cast<int16_t>(xEnd);
    work->yEnd = static_cast<int16_t>(yEnd);
    work->extent = static_cast<int16_t>(extent);
    work->blocks = reinterpret_cast<LayoutBlock*>(block + c.blocks);
    work->blockSort = reinterpret_cast<LayoutBlock**>(block + c.blockSort);
    work->rects = reinterpret_cast<LayoutRect*>(block + c.rects);
    work->rows[0].runs = reinterpret_cast<LayoutRun*>(block + c.runsA);
    work->rows[1].runs = reinterpret_cast<LayoutRun*>(block + c.runsB);
    work->boxes = reinterpret_cast<LayoutBox*>(block + c.boxes);
    work->boxPtrs = reinterpret_cast<LayoutBox**>(block + c.boxPtrs);
    work->groupRefs = reinterpret_cast<GroupRef*>(block + c.groupRefs);
    work->textInfos = reinterpret_cast<TextBlockInfo*>(block + c.textInfos);
    work->context = reinterpret_cast<int16_t*>(block + c.context);
    work->histogram = reinterpret_cast<uint16_t*>(block + c.histogram);
    work->histogramBins = HistogramBins(extent);
    // Published only once the record is complete; after a failed allocation both pointers stay
    // null.
    g_block = block;
    g_work = work;
    return kLayoutOk;
}

void FreeLayoutWork() {
    ZOK2MemFree(g_block);
    g_block = nullptr;
    g_work = nullptr;
}

LayoutWork* CurrentLayoutWork() { return g_work; }

void* LayoutMemAlloc(size_t bytes) { return ZOK2MemAlloc(bytes); }
void LayoutMemFree(void* block, int) { ZOK2MemFree(block); }
_ZOK_REGN* AllocREGNArray(int n) {
    // Null therefore means either an empty request or a failed allocation.
    if (n <= 0) return nullptr;
    return static_cast<_ZOK_REGN*>(ZOK2MemAlloc(sizeof(_ZOK_REGN) * static_cast<size_t>(n)));
}
ZOK_RECT* AllocRectArray(int n) {
    if (n <= 0) return nullptr;
    return static_cast<ZOK_RECT*>(ZOK2MemAlloc(sizeof(ZOK_RECT) * static_cast<size_t>(n)));
}
