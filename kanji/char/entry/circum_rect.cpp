// GetCircumRect2: rows are tested with masks on their first and last byte
// (one combined mask when the span lies in one byte); the top is the first
// inked row from the top, the bottom the first from the bottom; the left
// and right edges come from the OR of the inked rows, byte column by byte
// column from either side.
#include "kanji/char/entry/circum_rect.h"

#include <algorithm>
#include <cstdint>

namespace {
// Mask of bits x1..x2 (inclusive, 0 = leftmost) of the byte holding them.
uint8_t SpanMask(int byte, int x1, int x2) {
    const int lo = std::max(x1 - byte * 8, 0), hi = std::min(x2 - byte * 8, 7);
    return static_cast<uint8_t>((0xFFu >> lo) & (0xFFu << (7 - hi)));
}

bool RowHasInk(const uint8_t* row, int x1, int x2) {
    for (int b = x1 >> 3; b <= (x2 >> 3); ++b)
        if (row[b] & SpanMask(b, x1, x2)) return true;
    return false;
}

// Leftmost (or rightmost) set bit of the OR of rows top..bottom within x1..x2.
int Edge(const ZOK_IMAGE& im, int top, int bottom, int x1, int x2, bool fromLeft) {
    const int first = x1 >> 3, last = x2 >> 3;
    for (int k = 0; k <= last - first; ++k) {
        const int b = fromLeft ? first + k : last - k;
        uint8_t acc = 0;
        for (int y = top; y <= bottom; ++y) acc |= im.data[static_cast<size_t>(y) * im.bytesPerRow + b];
        acc &= SpanMask(b, x1, x2);
        if (!acc) continue;
        for (int bit = 0; bit < 8; ++bit) {
            const int i = fromLeft ? bit : 7 - bit;
            if (acc & (0x80 >> i)) return b * 8 + i;
        }
    }
    return -1;
}
}  // namespace

ZOK_API bool GetCircumRect2(const ZOK_IMAGE* image, ZOK_RECT* rect) {
    try {
        if (!image || !image->data || !rect || rect->width <= 0 || rect->height <= 0) return false;
        const int x1 = std::max<int>(rect->x, 0), y1 = std::max<int>(rect->y, 0);
        const int x2 = std::min<int>(rect->x + rect->width - 1, std::min<int>(image->width, image->bytesPerRow * 8) - 1);
        const int y2 = std::min<int>(rect->y + rect->height - 1, image->height - 1);
        if (x1 > x2 || y1 > y2) return false;
        auto row = [&](int y) { return image->data + static_cast<size_t>(y) * image->bytesPerRow; };
        int top = y1;
        while (top <= y2 && !RowHasInk(row(top), x1, x2)) ++top;
        if (top > y2) return false;
        int bottom = y2;
        while (!RowHasInk(row(bottom), x1, x2)) --bottom;
        const int left = Edge(*image, top, bottom, x1, x2, true);
        const int right = Edge(*image, top, bottom, x1, x2, false);
        *rect = ZOK_RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right - left + 1),
                         static_cast<int16_t>(bottom - top + 1)};
        return true;
    } catch (...) {
        return false;
    }
}
