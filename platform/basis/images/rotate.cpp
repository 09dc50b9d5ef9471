// Quarter and half turns. The quarter turns walk the source bytes, skip
// white bytes (pages are mostly white) and set each black dot at its turned
// place in a cleared new block. The half turn reverses every row's bits with
// a byte table, shifts out the former padding and swaps rows top for bottom.
#include "platform/basis/images/rotate.h"

#include <array>
#include <cstring>
#include <utility>

#include "platform/basis/images/bit_tables.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"

namespace {
constexpr int kSlackRows = 1;
constexpr int kStatusMemory = 1;
constexpr int kStatusBadImage = 2;

bool ValidImage(const ZOK_IMAGE* image) {
    return image && image->data && image->width > 0 && image->height > 0 &&
           image->bytesPerRow >= (image->width + 7) / 8;
}

enum class QuarterTurn { kCounterClockwise, kClockwise };

int TurnQuarter(ZOK_IMAGE* image, QuarterTurn turn) {
    if (!ValidImage(image)) return kStatusBadImage;
    const int w = image->width, h = image->height;
    const int newWidth = h, newHeight = w;
    const int stride = basis::EvenStride(newWidth);
    auto* data = static_cast<uint8_t*>(ZOK2MemCalloc(static_cast<size_t>(stride) * (newHeight + kSlackRows), 1));
    if (!data) return kStatusMemory;

    for (int v = 0; v < h; ++v) {
        const uint8_t* row = image->data + static_cast<size_t>(v) * image->bytesPerRow;
        for (int byte = 0; byte * 8 < w; ++byte) {
            if (!row[byte]) continue;
            for (int bit = 0; bit < 8; ++bit) {
                const int u = byte * 8 + bit;
                if (u >= w) break;
                if (!(row[byte] & ZOK_bit[bit])) continue;
                int nx, ny;
                if (turn == QuarterTurn::kCounterClockwise) {
                    nx = v;
                    ny = w - 1 - u;
                } else {
                    nx = h - 1 - v;
                    ny = u;
                }
                data[static_cast<size_t>(ny) * stride + (nx >> 3)] |= ZOK_bit[nx & 7];
            }
        }
    }

    ZOK2MemFree(image->data);
    image->data = data;
    image->width = static_cast<int16_t>(newWidth);
    image->height = static_cast<int16_t>(newHeight);
    image->bytesPerRow = static_cast<int16_t>(stride);
    return 0;
}

constexpr std::array<uint8_t, 256> MakeReverseTable() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int r = 0;
        for (int k = 0; k < 8; ++k)
            if (b & (1 << k)) r |= 0x80 >> k;
        table[b] = static_cast<uint8_t>(r);
    }
    return table;
}
constexpr std::array<uint8_t, 256> kReversedBits = MakeReverseTable();

// Mirrors the first `width` dots of a row; the dots after them end up clear.
void MirrorRow(uint8_t* row, int width) {
    const int bytes = (width + 7) / 8;
    for (int i = 0, j = bytes - 1; i <= j; ++i, --j) {
        const uint8_t a = kReversedBits[row[i]], b = kReversedBits[row[j]];
        row[i] = b;
        row[j] = a;
    }
    // The former padding now leads the row: shift it out to the left.
    const int pad = bytes * 8 - width;
    if (pad) {
        for (int i = 0; i < bytes; ++i) {
            const unsigned next = i + 1 < bytes ? row[i + 1] : 0;
            row[i] = static_cast<uint8_t>((row[i] << pad) | (next >> (8 - pad)));
        }
    }
}
}  // namespace

ZOK_API int ZOKRot90(ZOK_IMAGE* image) { return TurnQuarter(image, QuarterTurn::kCounterClockwise); }

ZOK_API int ZOKRot270(ZOK_IMAGE* image) { return TurnQuarter(image, QuarterTurn::kClockwise); }

ZOK_API int ZOKRot180(ZOK_IMAGE* image) {
    if (!ValidImage(image)) return kStatusBadImage;
    const int w = image->width, h = image->height;
    const int bytes = (w + 7) / 8;
    for (int top = 0, bottom = h - 1; top <= bottom; ++top, --bottom) {
        uint8_t* a = image->data + static_cast<size_t>(top) * image->bytesPerRow;
        uint8_t* b = image->data + static_cast<size_t>(bottom) * image->bytesPerRow;
        MirrorRow(a, w);
        if (a == b) continue;
        MirrorRow(b, w);
        for (int i = 0; i < bytes; ++i) std::swap(a[i], b[i]);
    }
    return 0;
}
