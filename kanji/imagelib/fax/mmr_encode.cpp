// MMR encoding of a rectangle of a 1-bit image (ITU-T T.6).
//
// Each row of the rectangle is first copied into an aligned work row (dot 0
// of the rectangle at the top bit of byte 0, dots past the width white), so
// that changing elements can be found a byte at a time with a table of
// leading zero bits. The first reference row is an all-white work row.
// Per row, with a0 before the row and colour white: pass mode when b2 lies
// left of a1; vertical mode when a1 is within 3 of b1; else horizontal mode
// with the runs a0a1 and a1a2. Runs of 64 or more are written as make-up
// codes of at most 2560 dots and then a terminating code. After the last row
// come two end-of-line codes; the unused high bits of the last byte are 0.
// Nothing is ever written past the given capacity.
#include <array>
#include <cstring>

#include "kanji/imagelib/fax/fax_codes.h"
#include "kanji/imagelib/fax/mmr_codec.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr std::array<uint8_t, 256> MakeLeadingZeros() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int n = 0;
        while (n < 8 && !(b & (0x80 >> n))) ++n;
        table[b] = static_cast<uint8_t>(n);
    }
    return table;
}
// Number of leading 0 bits of a byte (8 for 0x00); leading 1 bits are the leading zeros of ~b.
constexpr std::array<uint8_t, 256> kLeadingZeros = MakeLeadingZeros();

inline int Dot(const uint8_t* row, int pos) { return (row[pos >> 3] >> (7 - (pos & 7))) & 1; }

// First position at or after `start` whose dot is not `colour`; `width` when none.
int FindChange(const uint8_t* row, int start, int width, int colour) {
    if (start >= width) return width;
    int byte = start >> 3;
    const int lastByte = (width - 1) >> 3;
    const uint8_t flip = colour ? 0xFF : 0x00;
    uint8_t b = static_cast<uint8_t>((row[byte] ^ flip) & (0xFF >> (start & 7)));
    while (!b) {
        if (++byte > lastByte) return width;
        b = static_cast<uint8_t>(row[byte] ^ flip);
    }
    const int pos = byte * 8 + kLeadingZeros[b];
    return pos < width ? pos : width;
}

// Copies dots x..x+width-1 of a source row into an aligned work row,
// reading only the source bytes that those dots lie in.
void CopyRow(uint8_t* dst, const uint8_t* src, int x, int width) {
    const int bytes = (width + 7) / 8;
    const int shift = x & 7;
    const uint8_t* s = src + (x >> 3);
    const int lastSource = (x + width - 1) >> 3;  // relative to src
    for (int j = 0; j < bytes; ++j) {
        int value = s[j] << shift;
        if (shift && (x >> 3) + j + 1 <= lastSource) value |= s[j + 1] >> (8 - shift);
        dst[j] = static_cast<uint8_t>(value);
    }
    if (width & 7) dst[bytes - 1] &= static_cast<uint8_t>(0xFF << (8 - (width & 7)));
}

class BitWriter {
public:
    BitWriter(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}
    void Put(fax::CodeWord word) {
        for (int i = word.length - 1; i >= 0; --i) PutBit((word.bits >> i) & 1);
    }
    void PutRun(bool black, int run) {
        while (run >= fax::kTerminatingLimit) {
            const int makeUp = run > fax::kMaxMakeUp ? fax::kMaxMakeUp : run / 64 * 64;
            Put(fax::RunCode(black, makeUp));
            run -= makeUp;
        }
        Put(fax::RunCode(black, run));
    }
    bool overflow() const { return overflow_; }
    size_t bytes() const { return bit_ ? byte_ + 1 : byte_; }

private:
    void PutBit(int bit) {
        if (byte_ >= capacity_) {
            overflow_ = true;
            return;
        }
        if (bit_ == 0) out_[byte_] = 0;
        if (bit) out_[byte_] = static_cast<uint8_t>(out_[byte_] | (1 << bit_));
        if (++bit_ == 8) {
            bit_ = 0;
            ++byte_;
        }
    }
    uint8_t* out_;
    size_t capacity_;
    size_t byte_ = 0;
    int bit_ = 0;
    bool overflow_ = false;
};

void EncodeRow(BitWriter& w, const uint8_t* cur, const uint8_t* ref, int width) {
    int a0 = 0;
    int colour = 0;
    int a1 = Dot(cur, 0) ? 0 : FindChange(cur, 0, width, 0);
    int b1 = Dot(ref, 0) ? 0 : FindChange(ref, 0, width, 0);
    for (;;) {
        const int b2 = b1 < width ? FindChange(ref, b1, width, Dot(ref, b1)) : width;
        if (b2 >= a1) {
            const int d = a1 - b1;
            if (d >= -3 && d <= 3) {
                w.Put(fax::ModeCode(fax::kModeVerticalBase + d));
                a0 = a1;
            } else {
                const int a2 = a1 < width ? FindChange(cur, a1, width, Dot(cur, a1)) : width;
                w.Put(fax::ModeCode(fax::kModeHorizontal));
                w.PutRun(colour != 0, a1 - a0);
                w.PutRun(colour == 0, a2 - a1);
                a0 = a2;
            }
        } else {
            w.Put(fax::ModeCode(fax::kModePass));
            a0 = b2;
        }
        if (a0 >= width || w.overflow()) return;
        colour = Dot(cur, a0);
        a1 = FindChange(cur, a0, width, colour);
        b1 = FindChange(ref, a0, width, !colour);
        b1 = FindChange(ref, b1, width, colour);
    }
}

}  // namespace

int EncodeMMR(const uint8_t* rows, int strideDots, int x, int y, int width, int rowCount, uint8_t* out,
              size_t capacity) {
    if (!rows || !out || strideDots <= 0 || strideDots % 8 || x < 0 || y < 0 || width <= 0 || rowCount < 0 ||
        static_cast<long>(x) + width > strideDots)
        return kMmrBadArgument;
    const size_t rowBytes = static_cast<size_t>(width + 7) / 8;
    auto* work = static_cast<uint8_t*>(ZOK2MemCalloc(2, rowBytes));
    if (!work) return kMmrNoMemory;
    uint8_t* ref = work;  // all white before the first row
    uint8_t* cur = work + rowBytes;
    const size_t strideBytes = static_cast<size_t>(strideDots) / 8;
    BitWriter w(out, capacity);
    for (int k = 0; k < rowCount && !w.overflow(); ++k) {
        CopyRow(cur, rows + (static_cast<size_t>(y) + k) * strideBytes, x, width);
        EncodeRow(w, cur, ref, width);
        std::swap(ref, cur);
    }
    w.Put(fax::EolCode());
    w.Put(fax::EolCode());
    ZOK2MemFree(work);
    if (w.overflow()) return kMmrNoRoom;
    return static_cast<int>(w.bytes());
}
