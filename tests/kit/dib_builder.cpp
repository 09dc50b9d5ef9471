// Test kit: packed DIB blocks (see dib_builder.h).
#include "tests/kit/dib_builder.h"

#include <cstring>

namespace testkit {
namespace {
// Lays out a packed DIB in one owned block: header, colour table of 4-byte entries, then rows
// padded to 4 bytes. The constructor fixes the row size and table length, and dot access works out
// its address from these and the height stored in the header, so the header's height must stay as
// constructed. The free functions size a block, fill the table if there is one, then set each dot.
constexpr int kHeaderBytes = 40;
}

DibBlock::DibBlock(int width, int height, int bitCount, int paletteEntries) {
    // Rounds the row up to whole 32-bit words: 5 dots at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes.
    rowBytes_ = (width * bitCount + 31) / 32 * 4;
    paletteEntries_ = paletteEntries;
    bytes_ = static_cast<size_t>(kHeaderBytes + paletteEntries * 4) + static_cast<size_t>(rowBytes_) * height;
    // Rounded up to whole 8-byte words plus one spare; size() still gives the exact byte count.
    storage_.assign((bytes_ + 7) / 8 + 1, 0);
    BITMAPINFOHEADER* h = header();
    h->biSize = kHeaderBytes;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<uint16_t>(bitCount);
    h->biSizeImage = static_cast<uint32_t>(rowBytes_ * height);
    h->biClrUsed = static_cast<uint32_t>(paletteEntries);
}

void DibBlock::SetPalette(int index, Rgb colour) {
    uint8_t* e = bytes() + kHeaderBytes + index * 4;
    e[0] = colour.blue;
    e[1] = colour.green;
    e[2] = colour.red;
    e[3] = 0;
}

uint8_t* DibBlock::Row(int y) {
    // Rows are stored bottom-up, so y = 0 is the last row in memory.
    return bytes() + kHeaderBytes + paletteEntries_ * 4 + static_cast<size_t>(rowBytes_) * (header()->biHeight - 1 - y);
}

void DibBlock::SetPixel24(int x, int y, Rgb colour) {
    uint8_t* p = Row(y) + x * 3;
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
}

Rgb DibBlock::GetPixel24(int x, int y) const {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(storage_.data()) + kHeaderBytes + paletteEntries_ * 4 +
                       static_cast<size_t>(rowBytes_) * (header()->biHeight - 1 - y) + x * 3;
    return Rgb{p[2], p[1], p[0]};
}

void DibBlock::SetIndex(int x, int y, unsigned index) {
    uint8_t* row = Row(y);
    switch (header()->biBitCount) {
        case 1:
            // The leftmost dot is the top bit: x = 10 is mask 0x20 of byte 1. Clearing it first
            // lets a dot be set again.
            row[x / 8] = static_cast<uint8_t>((row[x / 8] & ~(0x80 >> (x % 8))) | ((index & 1) << (7 - x % 8)));
            break;
        case 4: {
            const int shift = x % 2 == 0 ? 4 : 0;
            row[x / 2] = static_cast<uint8_t>((row[x / 2] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
            break;
        }
        default:
            row[x] = static_cast<uint8_t>(index);
    }
}

DibBlock OneBitDib(const Bitmap& bitmap) {
    DibBlock dib(bitmap.width(), bitmap.height(), 1, 2);
    dib.SetPalette(0, Rgb{255, 255, 255});
    dib.SetPalette(1, Rgb{0, 0, 0});
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) dib.SetIndex(x, y, bitmap.Get(x, y) ? 1 : 0);
    return dib;
}

DibBlock ColourDib(int width, int height, const std::function<Rgb(int, int)>& colour) {
    DibBlock dib(width, height, 24, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dib.SetPixel24(x, y, colour(x, y));
    return dib;
}

DibBlock ColourDibOf(const Bitmap& bitmap, Rgb ink, Rgb paper) {
    return ColourDib(bitmap.width(), bitmap.height(),
                     [&](int x, int y) { return bitmap.Get(x, y) ? ink : paper; });
}

}  // namespace testkit
