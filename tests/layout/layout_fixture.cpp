/*
 * Builds boxes and blocks from plain corner numbers for the layout tests. A test makes its nodes,
 * gives a block a text record with MakeInfo where one is needed, and joins them with Chain or
 * Link. Order then flattens a result list into a vector, so the sequence can be compared by
 * pointer.
 */
#include "tests/layout/layout_fixture.h"

#include "kanji/layout/components.h"

namespace layouttest {

LayoutBox* MakeBox(int x1, int y1, int x2, int y2, int dots, int kind) {
    // NewLayoutBox takes both x values before both y values, unlike the corner order used here.
    LayoutBox* b = NewLayoutBox(x1, x2, y1, y2, nullptr);
    if (!b) return nullptr;
    // Corners are inclusive, hence the + 1. A negative dots means a full box: (0, 0, 9, 9) gets
    // 100.
    b->dots = dots >= 0 ? dots : (x2 - x1 + 1) * (y2 - y1 + 1);
    b->kind = static_cast<int16_t>(kind);
    b->thickness = static_cast<int16_t>(std::min(x2 - x1 + 1, y2 - y1 + 1));
    return b;
}

LayoutBox* Chain(std::vector<LayoutBox*> boxes) {
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->next = i + 1 < boxes.size() ? boxes[i + 1] : nullptr;
    return boxes.empty() ? nullptr : boxes[0];
}

}  // namespace layouttest

#include "kanji/layout/block_pool.h"

namespace layouttest {

LayoutBlock* MakeBlock(int x1, int y1, int x2, int y2, int kind) {
    LayoutRect* r = TakeLayoutRect();
    if (!r) return nullptr;
    *r = LayoutRect{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                    static_cast<int16_t>(y2)};
    LayoutBlock* b = CreateLayoutBlock(1, r, nullptr);
    if (b) b->kind = static_cast<int16_t>(kind);
    return b;
}

LayoutBlock* Link(std::vector<LayoutBlock*> blocks) {
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i]->next = i + 1 < blocks.size() ? blocks[i + 1] : nullptr;
    return blocks.empty() ? nullptr : blocks[0];
}

std::vector<LayoutBlock*> Order(LayoutBlock* head) {
    std::vector<LayoutBlock*> v;
    // The cap ends the walk after 5000 entries even if the links form a loop.
    for (; head && v.size() < 5000; head = head->next) v.push_back(head);
    return v;
}

TextBlockInfo* MakeInfo(LayoutBlock* block, int charSize, int lineCount) {
    TextBlockInfo* t = TakeTextBlockInfo();
    *t = TextBlockInfo{block->kind, static_cast<int16_t>(charSize), -1, static_cast<int16_t>(lineCount)};
    block->textInfo = t;
    return t;
}

}  // namespace layouttest
