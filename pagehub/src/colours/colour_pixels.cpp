// The colour page reader (see colour_pixels.h). Rows are stored bottom-up
// and padded to 4 bytes; the pixel bits follow the header and the colour
// table as the support library finds them.
#include "pagehub/src/colours/colour_pixels.h"

#include <algorithm>
#include <cstddef>

#include "platform/basis/images/dib_access.h"

namespace {
constexpr uint32_t kTableEntryBytes = 4;
// The largest 5-bit value, 31, becomes 248, so full white on a 16-bit page reads as 248 per
// channel, not 255.
constexpr int kFiveBitScale = 8;  // a 5-bit channel of a 16-bit pixel times 8
constexpr uint32_t kFiveBitMask = 0x1F;
constexpr int kGreenShift16 = 5;
constexpr int kRedShift16 = 10;
}  // namespace

ColourPageReader::ColourPageReader(const BITMAPINFOHEADER* page) : page_(page) {
    // Returning here leaves width, height and bit count at 0, so Readable() is false and loops
    // bounded by the size do nothing; a negative biHeight also ends here.
    if (page == nullptr || page->biWidth <= 0 || page->biHeight <= 0) return;
    width_ = page->biWidth;
    height_ = page->biHeight;
    bits_ = page->biBitCount;
}

bool ColourPageReader::Readable() const {
    if (width_ <= 0 || height_ <= 0) return false;
    return bits_ == 1 || bits_ == 4 || bits_ == 8 || bits_ == 16 || bits_ == 24 || bits_ == 32;
}

const uint8_t* ColourPageReader::Row(int y) const { return GetDIBRowFromTop(page_, y); }

PixelRgb ColourPageReader::TableEntry(uint32_t index) const {
    // Checked before the address is formed, so a pixel index beyond a short table never reads past
    // its entries.
    if (index >= GetDIBPaletteEntries(page_)) return PixelRgb{kChannelMax, kChannelMax, kChannelMax};
    // The table follows the header, whose length is biSize: with 40 bytes, entry 3 starts at byte
    // 52. Entries store blue first, hence the reversed order below.
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(page_) + page_->biSize + index * kTableEntryBytes;
    return PixelRgb{entry[2], entry[1], entry[0]};
}

PixelRgb ColourPageReader::At(const uint8_t* row, int x) const {
    switch (bits_) {
        case 1:
        case 4:
        case 8:
            return TableEntry(GetDIBIndexInRow(row, static_cast<unsigned>(bits_), x));
        case 16: {
            // The low byte comes first: bytes 00 7C give 0x7C00, which is red 31 and so 248, 0, 0.
            const uint32_t word = row[2 * static_cast<size_t>(x)] | uint32_t{row[2 * static_cast<size_t>(x) + 1]} << 8;
            return PixelRgb{static_cast<int>((word >> kRedShift16) & kFiveBitMask) * kFiveBitScale,
                            static_cast<int>((word >> kGreenShift16) & kFiveBitMask) * kFiveBitScale,
                            static_cast<int>(word & kFiveBitMask) * kFiveBitScale};
        }
        case 24: {
            const uint8_t* p = row + 3 * static_cast<size_t>(x);
            return PixelRgb{p[2], p[1], p[0]};
        }
        // Every other bit count lands here and is read as 4 bytes per pixel, so callers check
        // Readable() first.
        default: {
            const uint8_t* p = row + 4 * static_cast<size_t>(x);
            return PixelRgb{p[2], p[1], p[0]};
        }
    }
}

int ImageReadableWidth(const ZOK_IMAGE& image) {
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 || image.bytesPerRow <= 0) return 0;
    // A width of 100 with 12 bytes per row gives 96, keeping bit reads inside the row.
    return std::min<int>(image.width, image.bytesPerRow * 8);
}
