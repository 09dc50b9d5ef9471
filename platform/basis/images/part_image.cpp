// Part images: copies the rectangle's dots row by row with a bit shift, so
// the rectangle's first dot becomes dot 0 of the new image.
#include "platform/basis/images/part_image.h"

#include <cstring>

#include "platform/basis/process/memory.h"

namespace {
constexpr int kMarginModeThreshold = 4;  // modes from here on are margins in dots
constexpr int kSlackRows = 1;

bool RectInsideImage(const ZOK_RECT& r, const ZOK_IMAGE& img) {
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= img.width &&
           r.y + r.height <= img.height;
}

}  // namespace

ZOK_API int ZOKGetPartImage(ZOK_IMAGE* out, const ZOK_IMAGE* image, const ZOK_RECT* rect, int mode,
                            ZOK_RECT* areaOut) {
    // An empty rectangle never reaches the cut, since RectInsideImage wants width and height above
    // zero, and every refusal leaves `out` and `areaOut` untouched.
    if (!out || !image || !rect || !image->data || image->width <= 0 || image->height <= 0) return 2;
    if (!RectInsideImage(*rect, *image)) return 2;

    const int margin = mode >= kMarginModeThreshold ? mode : 0;
    int x1 = rect->x - margin, y1 = rect->y - margin;
    // x2 and y2 are the last dots taken, not one past them, so the size below adds 1.
    int x2 = rect->x + rect->width - 1 + margin, y2 = rect->y + rect->height - 1 + margin;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 >= image->width) x2 = image->width - 1;
    if (y2 >= image->height) y2 = image->height - 1;

    const int width = x2 - x1 + 1, height = y2 - y1 + 1;
    const int stride = basis::EvenStride(width);
    // The copy loop fills (width + 7) / 8 bytes a row, so zeroed memory is what clears the rest:
    // width 17 writes 3 bytes of a 4-byte stride.
    auto* data = static_cast<uint8_t*>(ZOK2MemCalloc(static_cast<size_t>(stride) * (height + kSlackRows), 1));
    if (!data) return 1;

    const int shift = x1 & 7;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = image->data + static_cast<size_t>(y1 + y) * image->bytesPerRow + (x1 >> 3);
        uint8_t* dst = data + static_cast<size_t>(y) * stride;
        const int bytes = (width + 7) / 8;
        // Counted from `src`, not from the row start. Past this byte the low bits stay 0 instead
        // of being read from beyond the row's dots.
        const int srcLastByte = (image->width - 1) / 8 - (x1 >> 3);  // last readable byte index
        for (int b = 0; b < bytes; ++b) {
            // With x1 = 10, src starts at byte 1 and shift is 2: dst[0] gets the low six bits of
            // src[0], then the top two of src[1].
            unsigned value = static_cast<unsigned>(src[b]) << shift;
            if (shift && b + 1 <= srcLastByte) value |= src[b + 1] >> (8 - shift);
            dst[b] = static_cast<uint8_t>(value);
        }
        // For width 10 the mask is 0xFF00 >> 2, cut to 0xC0, which keeps dots 8 and 9 and clears
        // neighbours the shift brought in.
        if (width & 7) dst[bytes - 1] &= static_cast<uint8_t>(0xFF00 >> (width & 7));
    }

    out->data = data;
    out->width = static_cast<int16_t>(width);
    out->height = static_cast<int16_t>(height);
    out->bytesPerRow = static_cast<int16_t>(stride);
    // The offset equals the margin unless clipping shortened it: rect x 2 with margin 5 gives x1 =
    // 0 and an offset of 2.
    if (areaOut) *areaOut = ZOK_RECT{static_cast<int16_t>(rect->x - x1), static_cast<int16_t>(rect->y - y1),
                                     rect->width, rect->height};
    return 0;
}
