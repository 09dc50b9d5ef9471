// The in-memory forms of the image library: the 1-bit image (ZOK_IMAGE) and
// the rectangle (ZOK_RECT), shared with basis and the front end, the part
// image cut and the freeing of an image.
//
// A dot (x, y) of an image is bit 7 - (x mod 8) of byte y * bytesPerRow +
// x / 8; a set bit is black. Images are allocated with ZOK2MemAlloc and
// freed with ZOKFreeImage (or ZOK2MemFree on the data).
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Cuts `rect` of `source` into a new image `out` with an 8-dot white margin
// on the left, at least 8 white dots on the right and two white rows below:
// output dot (8 + k, i) is source dot (rect.x + k, rect.y + i). Dots outside
// the source read as white. 0, or -1 (with a null data pointer) when memory
// fails, the arguments are bad or the result would not fit 16-bit sizes.
ZOK_API int Zok2GetPartImage(ZOK_IMAGE* out, const ZOK_IMAGE* source, const ZOK_RECT* rect);

// Frees the rows of `image` (when not null) and clears the data pointer;
// width, height and stride are left as they were.
ZOK_API void ZOKFreeImage(ZOK_IMAGE* image);

namespace imagelib {

// Size in bytes of `height` rows of `bytesPerRow`, computed without overflow.
inline size_t RowsBytes(int height, int bytesPerRow) {
    return height > 0 && bytesPerRow > 0 ? static_cast<size_t>(height) * static_cast<size_t>(bytesPerRow) : 0;
}

// True when the image has rows and a stride that holds its width.
inline bool IsUsableImage(const ZOK_IMAGE* image) {
    return image && image->data && image->width > 0 && image->height > 0 &&
           image->bytesPerRow >= (image->width + 7) / 8;
}

// A rectangle in corner form (x1, y1 first dot and row, x2, y2 one past the last).
struct ClipBox {
    int x1, y1, x2, y2;
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
    bool Empty() const { return x2 <= x1 || y2 <= y1; }
};

// The part of `rect` that lies inside `image` (possibly empty). The caller's
// rectangle is never changed.
inline ClipBox ClipToImage(const ZOK_RECT& rect, const ZOK_IMAGE& image) {
    ClipBox box{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    if (box.x1 < 0) box.x1 = 0;
    if (box.y1 < 0) box.y1 = 0;
    if (box.x2 > image.width) box.x2 = image.width;
    if (box.y2 > image.height) box.y2 = image.height;
    return box;
}

// The clipped box as a ZOK_RECT (only for a box that is not empty).
inline ZOK_RECT ToRect(const ClipBox& box) {
    return ZOK_RECT{static_cast<int16_t>(box.x1), static_cast<int16_t>(box.y1), static_cast<int16_t>(box.Width()),
                    static_cast<int16_t>(box.Height())};
}

}  // namespace imagelib
