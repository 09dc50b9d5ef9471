// The work area of one layout call: every layout structure lives in one
// zeroed block carved into fixed pools (components, blocks, rectangles,
// text records, reading-order entries), two rows of runs, the pointer work
// arrays of the sorts, the context indices of the merging passes and the
// histogram. Pools are reset only when the area is built, so both passes of
// the white-on-black mode draw on them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/layout/layout_records.h"

constexpr int kMaxLayoutBoxes = 88000;
constexpr int kMaxLayoutBlocks = 2000;
constexpr int kMaxLayoutRects = 4000;
constexpr int kMaxTextInfos = 2000;
constexpr int kMaxGroupRefs = 2000;
constexpr int kMaxContextEntries = 16000;  // neighbour passes use this many box pointers
constexpr int kCharSizeBins = 101;         // size histogram bins 0..100
constexpr int kHistogramSlack = 128;       // extra bins past the larger need

struct LayoutWork {
    int16_t xEnd, yEnd, extent;  // reduced right/bottom limits (exclusive) and the larger of both
    int16_t orderCounts[6];      // reading-order counters (blocks by kind)
    LayoutDirection direction;
    LayoutBlock* blocks;
    int blockCount;
    LayoutBlock** blockSort;
    LayoutRect* rects;
    int rectCount;
    LayoutLists lists;
    LayoutRunRow rows[2];
    LayoutBox* boxes;
    int boxCount;
    LayoutBox** boxPtrs;
    GroupRef* groupRefs;
    int groupRefCount;
    TextBlockInfo* textInfos;
    int textInfoCount;
    int16_t* context;  // kMaxContextEntries pairs
    int mergeCount;    // entries of the running merging pass
    uint16_t* histogram;
    int histogramBins;
};

// Builds the area for reduced limits xEnd, yEnd (exclusive): 0, 1 when the
// block cannot be had, 2 for limits that are not positive.
int AllocLayoutWork(int xEnd, int yEnd);
void FreeLayoutWork();
// The area of the running call (NULL outside a call).
LayoutWork* CurrentLayoutWork();
// Bytes of the area for the extent D (larger of the limits).
size_t LayoutWorkBytes(int extent);

// Plain allocation of layout (the count is ignored); none clears.
void* LayoutMemAlloc(size_t bytes);
void LayoutMemFree(void* block, int count);
_ZOK_REGN* AllocREGNArray(int n);
ZOK_RECT* AllocRectArray(int n);
