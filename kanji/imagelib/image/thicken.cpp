// Horizontal thickening of faint strokes, a byte at a time: within a byte
// every black dot of the rectangle blackens the dot to its right (the byte
// ORed with itself shifted right by one, under the rectangle's mask), and at
// a byte boundary inside the rectangle a black first dot of the next byte
// blackens the last dot of the current byte (the next byte's value before
// this row's change). The new bytes of a row are built in a work row and
// then written back, so each row depends only on its own old dots.
#include <cstring>

#include "kanji/imagelib/image/image_records.h"
#include "kanji/imagelib/image/reverse.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr int kWorkRowSlackBytes = 2;

// The dots of byte `index` that lie in x1..x2 (inclusive).
uint8_t RectMask(int index, int x1, int x2) {
    const int first = index * 8, last = first + 7;
    const int from = x1 > first ? x1 - first : 0;
    const int to = x2 < last ? x2 - first : 7;
    return static_cast<uint8_t>((0xFF >> from) & (0xFF00 >> (to + 1)));
}

}  // namespace

ZOK_IMAGE* ThickenImageHorizontal(ZOK_IMAGE* image, const ZOK_RECT* rect) {
    if (!imagelib::IsUsableImage(image) || !rect) return nullptr;
    const imagelib::ClipBox box = imagelib::ClipToImage(*rect, *image);
    const size_t workBytes = static_cast<size_t>(image->width / 8 + kWorkRowSlackBytes);
    auto* work = static_cast<uint8_t*>(ZOK2MemAlloc(workBytes));
    if (!work) return nullptr;
    std::memset(work, 0, workBytes);
    if (!box.Empty()) {
        const int x1 = box.x1, x2 = box.x2 - 1;
        const int firstByte = x1 >> 3, lastByte = x2 >> 3;
        for (int y = box.y1; y < box.y2; ++y) {
            uint8_t* row = image->data + static_cast<size_t>(y) * image->bytesPerRow;
            for (int k = firstByte; k <= lastByte; ++k) {
                const uint8_t mask = RectMask(k, x1, x2);
                const uint8_t old = row[k];
                uint8_t value = static_cast<uint8_t>(old | (((old & mask) >> 1) & mask));
                if (k < lastByte) value = static_cast<uint8_t>(value | (row[k + 1] >> 7));
                work[k - firstByte] = value;
            }
            std::memcpy(row + firstByte, work, static_cast<size_t>(lastByte - firstByte + 1));
        }
    }
    ZOK2MemFree(work);
    return image;
}
