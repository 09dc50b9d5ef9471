// Test helpers of layout: a work area for the life of a test, ASCII pages
// and lookups in the component lists.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"
#include "tests/kit/page_builder.h"

namespace layouttest {

// Puts the process-wide resolution, layout mode and reverse mode back when a
// test that sets them ends, so that the cases of one program stay apart.
struct PageSettingsGuard {
    int32_t resolution = imgResolution;
    uint16_t mode = g_layoutMode;
    int reverse = g_reverseMode;
    ~PageSettingsGuard() {
        imgResolution = resolution;
        g_layoutMode = mode;
        g_reverseMode = reverse;
    }
};

class WorkScope {
public:
    explicit WorkScope(int xEnd = 400, int yEnd = 400) { code_ = AllocLayoutWork(xEnd, yEnd); }
    ~WorkScope() { FreeLayoutWork(); }
    int code() const { return code_; }
    LayoutWork* work() const { return CurrentLayoutWork(); }

private:
    int code_;
};

inline int Count(const LayoutBox* list) {
    int n = 0;
    for (; list; list = list->next) ++n;
    return n;
}

// A box with corners and dots, from the pool.
LayoutBox* MakeBox(int x1, int y1, int x2, int y2, int dots = -1, int kind = -1);
// Links the boxes in the given order and returns the head.
LayoutBox* Chain(std::vector<LayoutBox*> boxes);

}  // namespace layouttest

namespace layouttest {
// A one-rectangle block of the given kind, from the pools.
LayoutBlock* MakeBlock(int x1, int y1, int x2, int y2, int kind);
// Links the blocks in the given order and returns the head.
LayoutBlock* Link(std::vector<LayoutBlock*> blocks);
std::vector<LayoutBlock*> Order(LayoutBlock* head);
// A text record for a block.
TextBlockInfo* MakeInfo(LayoutBlock* block, int charSize, int lineCount);
}  // namespace layouttest
