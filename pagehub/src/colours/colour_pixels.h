// Reading the colour page pixel by pixel for the colour measurements (the
// rectangle mean, the mask mean and the background statistics): one reader
// per page, which knows where its rows start and how a pixel of its bit
// count becomes red, green and blue. Indexed pixels go through the colour
// table, and an index past a short table reads as white.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/zok_records.h"

// Colour values hold red in bits 0-7, green in 8-15 and blue in 16-23.
inline constexpr int32_t kColourBlack = 0x000000;
inline constexpr int32_t kColourWhite = 0xFFFFFF;
inline constexpr int kChannelMax = 255;

struct PixelRgb {
    int red;
    int green;
    int blue;
};

inline int32_t ColourValue(int red, int green, int blue) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
inline int ColourRed(int32_t c) { return c & 0xFF; }
inline int ColourGreen(int32_t c) { return (c >> 8) & 0xFF; }
inline int ColourBlue(int32_t c) { return (c >> 16) & 0xFF; }

class ColourPageReader {
public:
    // A null page, or one whose width or height is not positive, is empty.
    explicit ColourPageReader(const BITMAPINFOHEADER* page);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitCount() const { return bits_; }
    // 1, 4, 8, 16, 24 or 32 bits per pixel on a page that is not empty.
    bool Readable() const;
    // The pixels of page row y (0 at the top); y inside the page.
    const uint8_t* Row(int y) const;
    // Pixel x of such a row, x inside the page; 1-bit pixels go through
    // the colour table.
    PixelRgb At(const uint8_t* row, int x) const;

private:
    PixelRgb TableEntry(uint32_t index) const;

    const BITMAPINFOHEADER* page_;
    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
};

// 1 when bit x of row y of a 1-bit image is set (black); the caller keeps
// (x, y) inside the image.
inline bool ImageBit(const ZOK_IMAGE& image, int x, int y) {
    return (image.data[static_cast<long>(y) * image.bytesPerRow + x / 8] & (0x80 >> (x % 8))) != 0;
}
inline uint8_t ImageByte(const ZOK_IMAGE& image, int x, int y) {
    return image.data[static_cast<long>(y) * image.bytesPerRow + x / 8];
}
// Columns of a 1-bit image that may be read: its width, bounded by the
// bytes of a row.
int ImageReadableWidth(const ZOK_IMAGE& image);
