// GetCircumRect2: shrinks a rectangle to the bounding box of the black dots
// inside it. Rows are tested byte by byte with masks on the first and last
// byte, so dots just outside the rectangle in the same bytes never count.
// The scan is limited to the image, whatever rectangle the caller gives.
#include <algorithm>

#include "kanji/char/user_dict.h"
#include "kanji/common/export_guard.h"

namespace {
struct Span {
    int x1, x2, y1, y2;  // inclusive
};

// Bits of byte `b` that lie in the columns x1..x2.
uint8_t ColumnMask(int b, int x1, int x2) {
    uint8_t mask = 0xFF;
    if (b == (x1 >> 3)) mask &= static_cast<uint8_t>(0xFF >> (x1 & 7));
    if (b == (x2 >> 3)) mask &= static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
    return mask;
}

bool RowHasInk(const ZOK_IMAGE& image, int y, const Span& s) {
    const uint8_t* row = image.data + static_cast<size_t>(y) * image.bytesPerRow;
    for (int b = s.x1 >> 3; b <= (s.x2 >> 3); ++b)
        if (row[b] & ColumnMask(b, s.x1, s.x2)) return true;
    return false;
}

// Ink of byte column b over the rows, limited to the columns of the span.
uint8_t ColumnInk(const ZOK_IMAGE& image, int b, const Span& s) {
    uint8_t ink = 0;
    for (int y = s.y1; y <= s.y2; ++y) ink |= image.data[static_cast<size_t>(y) * image.bytesPerRow + b];
    return static_cast<uint8_t>(ink & ColumnMask(b, s.x1, s.x2));
}

int HighestBit(uint8_t v) {  // 0 = most significant
    for (int i = 0; i < 8; ++i)
        if (v & (0x80 >> i)) return i;
    return 8;
}

int LowestBit(uint8_t v) {
    for (int i = 7; i >= 0; --i)
        if (v & (0x80 >> i)) return i;
    return -1;
}
}  // namespace

ZOK_API bool GetCircumRect2(const ZOK_IMAGE* image, ZOK_RECT* rect) {
    return GuardedExport(false, [&]() -> bool {
        if (!image || !image->data || !rect || rect->width <= 0 || rect->height <= 0) return false;
        const int width = std::min<int>(image->width, image->bytesPerRow * 8);
        Span s{std::max<int>(rect->x, 0), std::min<int>(rect->x + rect->width, width) - 1, std::max<int>(rect->y, 0),
               std::min<int>(rect->y + rect->height, image->height) - 1};
        if (s.x1 > s.x2 || s.y1 > s.y2) return false;
        int top = s.y1;
        while (top <= s.y2 && !RowHasInk(*image, top, s)) ++top;
        if (top > s.y2) return false;
        int bottom = s.y2;
        while (!RowHasInk(*image, bottom, s)) --bottom;
        const Span rows{s.x1, s.x2, top, bottom};
        int left = -1, right = -1;
        for (int b = s.x1 >> 3; b <= (s.x2 >> 3) && left < 0; ++b) {
            const uint8_t ink = ColumnInk(*image, b, rows);
            if (ink) left = b * 8 + HighestBit(ink);
        }
        for (int b = s.x2 >> 3; b >= (s.x1 >> 3) && right < 0; --b) {
            const uint8_t ink = ColumnInk(*image, b, rows);
            if (ink) right = b * 8 + LowestBit(ink);
        }
        rect->x = static_cast<int16_t>(left);
        rect->y = static_cast<int16_t>(top);
        rect->width = static_cast<int16_t>(right - left + 1);
        rect->height = static_cast<int16_t>(bottom - top + 1);
        return true;
    });
}
