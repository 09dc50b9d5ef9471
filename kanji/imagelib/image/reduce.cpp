// Reductions by OR over blocks of dots.
//
// 4:1 and 2:1 work a byte at a time through lookup tables: for 4:1 each
// group of 4 source bytes gives one output byte, byte k of the group filling
// output dots 2k and 2k + 1 (one per 4-dot half of the byte); for 2:1 each
// pair of source bytes gives one output byte, the first filling its high
// half and the second its low half (one dot per pair of source dots). Each
// source row is ORed into its output row, which moves on after every fourth
// (second) source row; for 4:1 the four rows of an output row are ORed
// byte by byte before the tables are read. Only the bytes that hold dots of the width are read,
// the last of them masked at the width, so padding never counts and a wide
// source stride never writes past the output row.
#include "kanji/imagelib/image/reduce.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kBy4 = 4;
constexpr int kBy2 = 2;

// Output bits of byte position k of a group of 4: dot 2k from the high
// nibble, dot 2k + 1 from the low nibble.
constexpr std::array<std::array<uint8_t, 256>, 4> MakeQuarterTables() {
    std::array<std::array<uint8_t, 256>, 4> tables{};
    for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 256; ++b) {
            int value = 0;
            if (b & 0xF0) value |= 0x80 >> (2 * k);
            if (b & 0x0F) value |= 0x80 >> (2 * k + 1);
            tables[k][b] = static_cast<uint8_t>(value);
        }
    return tables;
}

// Four output dots from the four dot pairs of a byte, in the high (half 0)
// or low (half 1) nibble of the output byte.
constexpr std::array<std::array<uint8_t, 256>, 2> MakeHalfTables() {
    std::array<std::array<uint8_t, 256>, 2> tables{};
    for (int half = 0; half < 2; ++half)
        for (int b = 0; b < 256; ++b) {
            int value = 0;
            for (int pair = 0; pair < 4; ++pair)
                if (b & (0xC0 >> (2 * pair))) value |= 0x80 >> (4 * half + pair);
            tables[half][b] = static_cast<uint8_t>(value);
        }
    return tables;
}

// Masks of the first k dots of a byte.
constexpr std::array<uint8_t, 9> kLeadingDots = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

constexpr auto kQuarterTables = MakeQuarterTables();
constexpr auto kHalfTables = MakeHalfTables();

static_assert(kQuarterTables[1][0x01] == 0x10 && kHalfTables[1][0x80] == 0x08);

// Source byte `index` of a row, masked at the width; white beyond it.
uint8_t WidthByte(const uint8_t* row, int index, int width) {
    const int bytes = (width + 7) / 8;
    if (index >= bytes) return 0;
    uint8_t value = row[index];
    if (index == bytes - 1 && (width & 7)) value &= kLeadingDots[width & 7];
    return value;
}

// The widest row merged on the stack, in bytes (a ZOK_IMAGE side is below
// 32,768 dots); wider rows are reduced one by one.
constexpr int kMergedRowBytes = 4096;

// ORs the 4:1 reduction of one source row into an output row.
void OrQuarterGroups(const uint8_t* row, int width, int groups, uint8_t* outRow) {
    for (int g = 0; g < groups; ++g) {
        uint8_t value = 0;
        for (int k = 0; k < kBy4; ++k) value |= kQuarterTables[k][WidthByte(row, g * kBy4 + k, width)];
        outRow[g] |= value;
    }
}

bool RowHasDot(const uint8_t* row, int x1, int x2) {
    const int first = x1 >> 3, last = x2 >> 3;
    const uint8_t startMask = static_cast<uint8_t>(0xFF >> (x1 & 7));
    const uint8_t endMask = static_cast<uint8_t>(0xFF00 >> ((x2 & 7) + 1));
    if (first == last) return row[first] & startMask & endMask;
    if (row[first] & startMask) return true;
    for (int b = first + 1; b < last; ++b)
        if (row[b]) return true;
    return row[last] & endMask;
}

}  // namespace

int ReduceImageBy4(const uint8_t* source, uint8_t* out, int width, int height, int sourceBytesPerRow) {
    if (width <= 0 || height <= 0) return 0;
    const int outBytesPerRow = ((width + 3) / 4 + 15) / 16 * 2;
    if (!source || !out) return outBytesPerRow;
    const int outRows = (height + 3) / 4;
    std::memset(out, 0, static_cast<size_t>(outBytesPerRow) * outRows);
    const int groups = ((width + 7) / 8 + kBy4 - 1) / kBy4;
    const int rowBytes = (width + 7) / 8;
    // The four rows of an output row ORed byte by byte first: a dot of the
    // output is the OR of its 4 x 4 block either way.
    std::array<uint8_t, kMergedRowBytes> merged;
    if (rowBytes > kMergedRowBytes) {
        for (int r = 0; r < height; ++r) {
            const uint8_t* row = source + static_cast<size_t>(r) * sourceBytesPerRow;
            OrQuarterGroups(row, width, groups, out + static_cast<size_t>(r / kBy4) * outBytesPerRow);
        }
        return outBytesPerRow;
    }
    for (int outRow = 0; outRow < outRows; ++outRow) {
        const int first = outRow * kBy4, end = std::min(height, first + kBy4);
        std::memcpy(merged.data(), source + static_cast<size_t>(first) * sourceBytesPerRow, static_cast<size_t>(rowBytes));
        for (int r = first + 1; r < end; ++r) {
            const uint8_t* row = source + static_cast<size_t>(r) * sourceBytesPerRow;
            for (int i = 0; i < rowBytes; ++i) merged[static_cast<size_t>(i)] |= row[i];
        }
        OrQuarterGroups(merged.data(), width, groups, out + static_cast<size_t>(outRow) * outBytesPerRow);
    }
    return outBytesPerRow;
}

int ReduceImageBy2(const uint8_t* source, uint8_t* out, int width, int height, int sourceBytesPerRow) {
    if (width <= 0 || height <= 0) return 0;
    const int outBytesPerRow = ((width + 1) / 2 + 15) / 16 * 2;
    if (!source || !out) return outBytesPerRow;
    const int outRows = (height + 1) / 2;
    std::memset(out, 0, static_cast<size_t>(outBytesPerRow) * outRows);
    const int pairs = ((width + 7) / 8 + kBy2 - 1) / kBy2;
    for (int r = 0; r < height; ++r) {
        const uint8_t* row = source + static_cast<size_t>(r) * sourceBytesPerRow;
        uint8_t* outRow = out + static_cast<size_t>(r / kBy2) * outBytesPerRow;
        for (int p = 0; p < pairs; ++p)
            outRow[p] |= kHalfTables[0][WidthByte(row, 2 * p, width)] | kHalfTables[1][WidthByte(row, 2 * p + 1, width)];
    }
    return outBytesPerRow;
}

int ReduceImageByFactor(const uint8_t* source, uint16_t* out, int x, int y, int width, int height, int factor,
                        int sourceBytesPerRow) {
    if (!source || !out || factor < 1 || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > sourceBytesPerRow * 8)
        return 0;
    const int outWidth = (width + factor - 1) / factor;
    const int outBytesPerRow = (outWidth + 15) / 16 * 2;
    const int outRows = (height + factor - 1) / factor;
    // The output is an ordinary 1-bit image in 16-bit words: bytes in memory
    // order, most significant bit of each byte leftmost.
    auto* outBytes = reinterpret_cast<uint8_t*>(out);
    for (int j = 0; j < outRows; ++j) {
        const int rowFrom = y + j * factor, rowTo = std::min(y + height, rowFrom + factor);
        uint8_t* outRow = outBytes + static_cast<size_t>(j) * outBytesPerRow;
        for (int i = 0; i < outWidth; ++i) {
            const int x1 = x + i * factor, x2 = std::min(x + width, x1 + factor) - 1;
            for (int r = rowFrom; r < rowTo; ++r)
                if (RowHasDot(source + static_cast<size_t>(r) * sourceBytesPerRow, x1, x2)) {
                    outRow[i >> 3] = static_cast<uint8_t>(outRow[i >> 3] | (0x80 >> (i & 7)));
                    break;
                }
        }
    }
    return outBytesPerRow;
}
