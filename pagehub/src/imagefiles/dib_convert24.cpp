// Conversion of a DIB of 1, 4, 8, 16 or 32 bits to 24 bits (blue, green,
// red). Indexed pixels go through the colour table (an index past the table
// reads as white); 16- and 32-bit pixels are split by their bit-field
// masks. A 16-bit channel is widened to 8 bits by a left shift (5 bits give
// 0..248), a channel wider than 8 bits keeps its top 8 bits, a mask of 0
// gives 0; a 32-bit channel is shifted down and kept to 8 bits.
#include <bit>
#include <cstring>

#include "pagehub/src/imagefiles/dib_work.h"
#include "platform/basis/images/dib_colour.h"

namespace {
constexpr uint32_t kMaskBytes = 12;
constexpr uint32_t kHeaderWithMasksBytes = 52;  // a header this long holds the three masks itself
constexpr int kChannelBits = 8;
constexpr uint32_t kRed555 = 0x7C00, kGreen555 = 0x03E0, kBlue555 = 0x001F;
constexpr uint32_t kRed32 = 0xFF0000, kGreen32 = 0xFF00, kBlue32 = 0xFF;

struct Channel {
    uint32_t mask;
    int shift;  // trailing zero bits of the mask
    int bits;   // bits set in the mask
};

Channel MakeChannel(uint32_t mask) {
    if (mask == 0) return Channel{0, 0, 0};
    return Channel{mask, std::countr_zero(mask), std::popcount(mask)};
}

uint8_t Widened(uint32_t pixel, const Channel& c) {
    if (c.mask == 0) return 0;
    const uint32_t value = (pixel & c.mask) >> c.shift;
    if (c.bits > kChannelBits) return static_cast<uint8_t>(value >> (c.bits - kChannelBits));
    return static_cast<uint8_t>((value << (kChannelBits - c.bits)) & 0xFF);
}

uint8_t Narrowed(uint32_t pixel, const Channel& c) {
    if (c.mask == 0) return 0;
    return static_cast<uint8_t>(((pixel & c.mask) >> c.shift) & 0xFF);
}

uint32_t ReadLittle32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void ConvertMasked(const BITMAPINFOHEADER* dib, BITMAPINFOHEADER* out) {
    const auto* block = reinterpret_cast<const uint8_t*>(dib);
    const bool sixteen = dib->biBitCount == 16;
    uint32_t masks[3] = {sixteen ? kRed555 : kRed32, sixteen ? kGreen555 : kGreen32, sixteen ? kBlue555 : kBlue32};
    const uint8_t* pixels = GetDIBBits(dib);
    if (dib->biCompression == kCompressionBitFields) {
        const uint8_t* at = dib->biSize >= kHeaderWithMasksBytes ? block + kDibInfoHeaderBytes : block + dib->biSize;
        for (int i = 0; i < 3; ++i) masks[i] = ReadLittle32(at + 4 * i);
        if (dib->biSize < kHeaderWithMasksBytes) pixels += kMaskBytes;
    }
    const Channel red = MakeChannel(masks[0]), green = MakeChannel(masks[1]), blue = MakeChannel(masks[2]);
    const uint64_t inRow = GetDIBRowBytes(dib->biWidth, dib->biBitCount);
    const uint64_t outRow = GetDIBRowBytes(dib->biWidth, 24);
    for (int32_t y = 0; y < dib->biHeight; ++y) {
        const uint8_t* src = pixels + inRow * static_cast<uint64_t>(y);
        uint8_t* dst = GetDIBBits(out) + outRow * static_cast<uint64_t>(y);
        for (int32_t x = 0; x < dib->biWidth; ++x, dst += 3) {
            if (sixteen) {
                const uint32_t p = uint32_t{src[2 * x]} | uint32_t{src[2 * x + 1]} << 8;
                dst[0] = Widened(p, blue), dst[1] = Widened(p, green), dst[2] = Widened(p, red);
            } else {
                const uint32_t p = ReadLittle32(src + 4 * static_cast<size_t>(x));
                dst[0] = Narrowed(p, blue), dst[1] = Narrowed(p, green), dst[2] = Narrowed(p, red);
            }
        }
    }
}

void ConvertIndexed(const BITMAPINFOHEADER* dib, BITMAPINFOHEADER* out) {
    const uint64_t outRow = GetDIBRowBytes(dib->biWidth, 24);
    for (int32_t y = 0; y < dib->biHeight; ++y) {
        // GetDIBColour counts rows from the top; row y of the block is the
        // picture's row height - 1 - y.
        uint8_t* dst = GetDIBBits(out) + outRow * static_cast<uint64_t>(y);
        for (int32_t x = 0; x < dib->biWidth; ++x, dst += 3) {
            basis::Bgr colour{};
            basis::GetDIBColour(dib, x, dib->biHeight - 1 - y, &colour);
            dst[0] = colour.blue, dst[1] = colour.green, dst[2] = colour.red;
        }
    }
}
}  // namespace

BITMAPINFOHEADER* ConvertDIBTo24Bit(BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return nullptr;
    const unsigned bits = dib->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 32) return dib;
    if (dib->biWidth <= 0 || dib->biHeight <= 0) return nullptr;
    BITMAPINFOHEADER* out =
        CreateDIB(static_cast<unsigned>(dib->biWidth), static_cast<unsigned>(dib->biHeight), 24);
    if (out == nullptr) return nullptr;
    if (bits == 16 || bits == 32) {
        ConvertMasked(dib, out);
    } else {
        ConvertIndexed(dib, out);
    }
    return out;
}
