#include "tests/layout/layout_fixture.h"

#include "kanji/layout/components.h"

namespace layouttest {

LayoutBox* MakeBox(int x1, int y1, int x2, int y2, int dots, int kind) {
    LayoutBox* b = NewLayoutBox(x1, x2, y1, y2, nullptr);
    if (!b) return nullptr;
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
