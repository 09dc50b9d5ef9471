// Quarter and half turns of 1-bit DIB images. A quarter turn works on bands
// of eight source rows, which make one byte column of the new image: the
// new DIB's rows start cleared (CreateDIB), then each set bit of a non-zero
// source byte sets its destination bit. The half turn reads each source row
// backwards and mirrors its bytes through g_bitReverse, realigning them when
// the width is not a multiple of 8; it keeps the source's header.
#include <cstring>

#include "pagehub/src/imagefiles/dib_turns.h"
#include "pagehub/src/imagefiles/dib_work.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr uint32_t kTwoEntriesBytes = 8;
constexpr int kBandRows = 8;

constexpr uint8_t Reversed(unsigned v) {
    unsigned r = 0;
    for (int i = 0; i < 8; ++i) r |= ((v >> i) & 1u) << (7 - i);
    return static_cast<uint8_t>(r);
}
}  // namespace

const uint8_t g_bitReverse[256] = {
#define R4(n) Reversed(n), Reversed(n + 1), Reversed(n + 2), Reversed(n + 3)
#define R16(n) R4(n), R4(n + 4), R4(n + 8), R4(n + 12)
#define R64(n) R16(n), R16(n + 16), R16(n + 32), R16(n + 48)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R16
#undef R4
};

namespace {
// Copies the source's first two colour-table entries (as many as it has).
void CopyTwoEntries(const BITMAPINFOHEADER* from, BITMAPINFOHEADER* to) {
    const uint32_t bytes = GetDIBPaletteSize(from) < kTwoEntriesBytes ? GetDIBPaletteSize(from) : kTwoEntriesBytes;
    std::memcpy(reinterpret_cast<uint8_t*>(to) + to->biSize, reinterpret_cast<const uint8_t*>(from) + from->biSize,
                bytes);
}

bool Usable(const BITMAPINFOHEADER* dib) {
    return dib != nullptr && dib->biBitCount == 1 && dib->biWidth > 0 && dib->biHeight > 0 &&
           dib->biWidth <= kMaxDibSide && dib->biHeight <= kMaxDibSide;
}

// Source dot (c, r) goes to destination (x', y') = clockwise ? (r, W-1-c) : (H-1-r, c).
BITMAPINFOHEADER* TurnBitsQuarter(const BITMAPINFOHEADER* dib, bool clockwise) {
    if (!Usable(dib)) return nullptr;
    const int32_t w = dib->biWidth, h = dib->biHeight;
    BITMAPINFOHEADER* out = CreateDIB(static_cast<unsigned>(h), static_cast<unsigned>(w), 1);
    if (out == nullptr) return nullptr;
    CopyTwoEntries(dib, out);
    const uint64_t inRow = GetDIBRowBytes(w, 1), outRow = GetDIBRowBytes(h, 1);
    const uint8_t* src = GetDIBBits(dib);
    uint8_t* dst = GetDIBBits(out);
    for (int32_t band = 0; band * kBandRows < h; ++band) {
        const int32_t first = band * kBandRows;
        const int32_t last = first + kBandRows < h ? first + kBandRows : h;
        for (int32_t r = first; r < last; ++r) {
            const uint8_t* row = src + inRow * static_cast<uint64_t>(r);
            const int32_t x = clockwise ? r : h - 1 - r;
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
            for (int32_t i = 0; i * 8 < w; ++i) {
                const uint8_t byte = row[i];
                if (byte == 0) continue;
                for (int b = 0; b < 8; ++b) {
                    const int32_t c = i * 8 + b;
                    if (c >= w || (byte & (0x80u >> b)) == 0) continue;
                    const int32_t y = clockwise ? w - 1 - c : c;
                    dst[outRow * static_cast<uint64_t>(y) + static_cast<uint64_t>(x / 8)] |= bit;
                }
            }
        }
    }
    return out;
}
}  // namespace

BITMAPINFOHEADER* TurnBitsClockwise(const BITMAPINFOHEADER* dib) { return TurnBitsQuarter(dib, true); }

BITMAPINFOHEADER* TurnBitsCounterClockwise(const BITMAPINFOHEADER* dib) { return TurnBitsQuarter(dib, false); }

BITMAPINFOHEADER* TurnBits180(const BITMAPINFOHEADER* dib) {
    if (!Usable(dib)) return nullptr;
    const int32_t w = dib->biWidth, h = dib->biHeight;
    const uint64_t rowBytes = GetDIBRowBytes(w, 1);
    auto* out = static_cast<BITMAPINFOHEADER*>(ZOK2MemAlloc(rowBytes * h + kDibInfoHeaderBytes + kTwoEntriesBytes));
    if (out == nullptr) return nullptr;
    std::memcpy(out, dib, kDibInfoHeaderBytes);
    out->biSize = kDibInfoHeaderBytes;
    out->biClrUsed = 0;  // the new block holds exactly two entries
    out->biCompression = kCompressionNone;
    std::memset(reinterpret_cast<uint8_t*>(out) + kDibInfoHeaderBytes, 0, kTwoEntriesBytes);
    CopyTwoEntries(dib, out);
    const int32_t used = (w + 7) / 8;
    const int s = w % 8;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = GetDIBBits(dib) + rowBytes * static_cast<uint64_t>(h - 1 - y);
        uint8_t* dst = GetDIBBits(out) + rowBytes * static_cast<uint64_t>(y);
        std::memset(dst, 0, rowBytes);
        for (int32_t j = 0; j < used; ++j) {
            const int32_t from = used - 1 - j;
            if (s == 0) {
                dst[j] = g_bitReverse[src[from]];
                continue;
            }
            unsigned byte = static_cast<unsigned>(src[from]) >> (8 - s);
            if (from > 0) byte |= static_cast<unsigned>(src[from - 1]) << s;
            dst[j] = g_bitReverse[byte & 0xFF];
        }
    }
    return out;
}
