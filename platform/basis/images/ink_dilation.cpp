// Square dilation (see ink_dilation.h), separable: each row is first widened
// along itself (a dot is black when a black dot lies within n columns), then
// each row becomes the OR of the widened rows within n rows. The widened
// rows are kept in a ring of 2n + 1 rows, so memory is bounded by the
// width, and the image is rewritten in place row by row once no later row
// needs its old value.
#include "platform/basis/images/ink_dilation.h"

#include <cstdint>
#include <cstring>

#include "platform/basis/process/memory.h"

namespace basis {
namespace {
bool Bit(const uint8_t* row, int x) { return ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0; }
void SetBit(uint8_t* row, int x) { row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7))); }

void WidenRow(const uint8_t* in, uint8_t* out, int width, int bytes, int n) {
    std::memset(out, 0, static_cast<size_t>(bytes));
    for (int x = 0; x < width; ++x) {
        if (!Bit(in, x)) continue;
        const int to = x + n < width ? x + n : width - 1;
        for (int d = x - n < 0 ? 0 : x - n; d <= to; ++d) SetBit(out, d);
    }
}
}  // namespace

int DilateImage(ZOK_IMAGE* image, int n) {
    if (image == nullptr || image->data == nullptr || image->width <= 0 || image->height <= 0 || n < 0 ||
        image->bytesPerRow < (image->width + 7) / 8)
        return 2;
    if (n == 0) return 0;
    const int width = image->width;
    const int height = image->height;
    const int bytes = (width + 7) / 8;
    const int ring = 2 * n + 1;
    auto* widened = static_cast<uint8_t*>(ZOK2MemAlloc(static_cast<size_t>(ring + 1) * static_cast<size_t>(bytes)));
    if (widened == nullptr) return 1;
    uint8_t* result = widened + static_cast<size_t>(ring) * bytes;
    auto rowOf = [&](int y) { return image->data + static_cast<int64_t>(y) * image->bytesPerRow; };
    auto slot = [&](int y) { return widened + static_cast<size_t>(y % ring) * bytes; };
    // Row y of the result needs the widened rows y - n .. y + n, so rows are
    // widened n ahead of the row written; the slot a new row takes is that
    // of row y - n - 1, which no later row needs.
    int widenedUpTo = -1;
    for (int y = 0; y < height; ++y) {
        while (widenedUpTo < y + n && widenedUpTo + 1 < height) {
            ++widenedUpTo;
            WidenRow(rowOf(widenedUpTo), slot(widenedUpTo), width, bytes, n);
        }
        std::memset(result, 0, static_cast<size_t>(bytes));
        const int from = y - n < 0 ? 0 : y - n;
        const int to = y + n < height ? y + n : height - 1;
        for (int r = from; r <= to; ++r) {
            const uint8_t* w = slot(r);
            for (int b = 0; b < bytes; ++b) result[b] = static_cast<uint8_t>(result[b] | w[b]);
        }
        // Keep the padding bits of the last byte as they were.
        uint8_t* out = rowOf(y);
        const int tail = width & 7;
        if (tail != 0) {
            const uint8_t keep = static_cast<uint8_t>(0xFF >> tail);
            result[bytes - 1] = static_cast<uint8_t>((result[bytes - 1] & ~keep) | (out[bytes - 1] & keep));
        }
        std::memcpy(out, result, static_cast<size_t>(bytes));
    }
    ZOK2MemFree(widened);
    return 0;
}
}  // namespace basis
