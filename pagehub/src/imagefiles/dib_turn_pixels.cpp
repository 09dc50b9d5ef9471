// Quarter and half turns of DIB images of 4, 8, 16 and 24 bits: whole pixels
// move (nibbles at 4 bits, high nibble for even columns), the colour table
// is copied, and the new DIB's rows start cleared, so an odd new width at 4
// bits leaves the low nibble of a row's last byte 0. Other bit counts move
// nothing. The routine of each turn is chosen by the bit count: 1-bit DIB
// images go to the band routines, every deeper one (a two-entry colour table
// included) to these.
#include <cstring>

#include "pagehub/src/imagefiles/dib_turns.h"
#include "pagehub/src/imagefiles/dib_work.h"

namespace {
enum class Turn { kClockwise, kHalf, kCounterClockwise };

// View of one DIB's rows, without ownership. Coordinates must lie inside the image, as neither Get
// nor Put checks them. Row 0 is the first row in memory, the bottom of the picture. The pointer is
// writable for the source too, which TurnPixels only reads.
struct Pixels {
    uint8_t* bits;
    uint64_t rowBytes;
    unsigned bitCount;

    uint32_t Get(int32_t x, int32_t y) const {
        const uint8_t* row = bits + rowBytes * static_cast<uint64_t>(y);
        switch (bitCount) {
            case 4:
                // For a byte 0xA3, column 0 gives 0xA and column 1 gives 3.
                return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
            case 8:
                return row[x];
            case 16:
                return uint32_t{row[2 * x]} | uint32_t{row[2 * x + 1]} << 8;
            // Stands for 24 bits only: any other depth would be read with a three-byte step and
            // run past its rows, so TurnPixels asks Moves first.
            default: {
                const uint8_t* p = row + 3 * static_cast<size_t>(x);
                return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
            }
        }
    }
    void Put(int32_t x, int32_t y, uint32_t v) const {
        uint8_t* row = bits + rowBytes * static_cast<uint64_t>(y);
        switch (bitCount) {
            case 4: {
                uint8_t& b = row[x / 2];
                // The other nibble is kept, because two neighbouring columns share the byte and
                // are written in separate calls.
                b = (x % 2 == 0) ? static_cast<uint8_t>((b & 0x0F) | (v & 0x0F) << 4)
                                 : static_cast<uint8_t>((b & 0xF0) | (v & 0x0F));
                break;
            }
            case 8:
                row[x] = static_cast<uint8_t>(v);
                break;
            case 16:
                row[2 * x] = static_cast<uint8_t>(v), row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                break;
            default: {
                uint8_t* p = row + 3 * static_cast<size_t>(x);
                p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8), p[2] = static_cast<uint8_t>(v >> 16);
            }
        }
    }
};

bool Moves(unsigned bits) { return bits == 4 || bits == 8 || bits == 16 || bits == 24; }

// Returns a new block and leaves the source as it is. Only the colour table and the pixels are
// carried over; other header fields, such as the resolution, stay as CreateDIB made them.
BITMAPINFOHEADER* TurnPixels(const BITMAPINFOHEADER* dib, Turn turn) {
    if (dib == nullptr || dib->biWidth <= 0 || dib->biHeight <= 0 || dib->biWidth > kMaxDibSide ||
        dib->biHeight > kMaxDibSide)
        return nullptr;
    const int32_t w = dib->biWidth, h = dib->biHeight;
    const bool quarter = turn != Turn::kHalf;
    const int32_t nw = quarter ? h : w, nh = quarter ? w : h;
    BITMAPINFOHEADER* out = CreateDIB(static_cast<unsigned>(nw), static_cast<unsigned>(nh), dib->biBitCount);
    if (out == nullptr) return nullptr;
    // The smaller of the two sizes is copied, so a short source table is not read past its end and
    // a long one does not spill into the new rows.
    const uint32_t room = GetDIBPaletteSize(out), have = GetDIBPaletteSize(dib);
    std::memcpy(reinterpret_cast<uint8_t*>(out) + out->biSize, reinterpret_cast<const uint8_t*>(dib) + dib->biSize,
                have < room ? have : room);
    // A depth such as 32 still gets a DIB of the turned size, with all its pixels 0, not null.
    if (!Moves(dib->biBitCount)) return out;
    const Pixels src{GetDIBBits(dib), GetDIBRowBytes(w, dib->biBitCount), dib->biBitCount};
    const Pixels dst{GetDIBBits(out), GetDIBRowBytes(nw, dib->biBitCount), dib->biBitCount};
    // Walks the destination and fetches each pixel's source, so every destination pixel is written
    // exactly once.
    for (int32_t y = 0; y < nh; ++y) {
        for (int32_t x = 0; x < nw; ++x) {
            int32_t sx = 0, sy = 0;
            switch (turn) {
                case Turn::kClockwise:
                    // With w = 3 and h = 2, destination (0, 0) reads source (2, 0): the bottom
                    // right corner moves to the bottom left.
                    sx = w - 1 - y, sy = x;
                    break;
                case Turn::kHalf:
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
                case Turn::kCounterClockwise:
                    // With the same sizes, destination (0, 0) reads source (0, 1): the top left
                    // corner moves to the bottom left.
                    sx = y, sy = h - 1 - x;
                    break;
            }
            dst.Put(x, y, src.Get(sx, sy));
        }
    }
    return out;
}
}  // namespace

BITMAPINFOHEADER* TurnPixelsClockwise(const BITMAPINFOHEADER* dib) { return TurnPixels(dib, Turn::kClockwise); }
BITMAPINFOHEADER* TurnPixels180(const BITMAPINFOHEADER* dib) { return TurnPixels(dib, Turn::kHalf); }
BITMAPINFOHEADER* TurnPixelsCounterClockwise(const BITMAPINFOHEADER* dib) {
    return TurnPixels(dib, Turn::kCounterClockwise);
}

BITMAPINFOHEADER* TurnDIBClockwise(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return nullptr;
    return dib->biBitCount == 1 ? TurnBitsClockwise(dib) : TurnPixelsClockwise(dib);
}
// The 1-bit routine allocates with ZOK2MemAlloc and the deeper one through CreateDIB.
BITMAPINFOHEADER* TurnDIB180(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return nullptr;
    return dib->biBitCount == 1 ? TurnBits180(dib) : TurnPixels180(dib);
}
BITMAPINFOHEADER* TurnDIBCounterClockwise(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return nullptr;
    return dib->biBitCount == 1 ? TurnBitsCounterClockwise(dib) : TurnPixelsCounterClockwise(dib);
}
