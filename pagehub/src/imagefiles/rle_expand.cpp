// Expansion of BMP run-length pixels (BI_RLE8, BI_RLE4) into cleared rows,
// bottom row first. Codes: (count > 0, value) a run; (0, 0) next row;
// (0, 1) end; (0, 2, dx, dy) a move right and up; (0, n >= 3) n literal
// pixels padded to an even number of bytes. The data is file input, so
// pixels past a row's width are dropped, a move or row past the image ends
// the expansion, and data that runs out ends the image where it stops:
// nothing is written outside the rows and nothing read past `size`.
// Before the image is made, its size is weighed against the data: only an
// image of up to the engine's largest paper may be mostly unwritten; a
// larger one needs the data to spell out its dots.
#include "pagehub/src/imagefiles/image_readers.h"

namespace {
constexpr uint8_t kEscape = 0;
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;
constexpr int kOk = 1;
constexpr int kRefused = 0;
// The longest run one code writes, in dots, and the bytes of that code.
constexpr uint64_t kLongestRunDots = 255;
constexpr uint64_t kRunCodeBytes = 2;

struct Target {
    uint8_t* rows;
    uint64_t rowBytes;
    int64_t width;
    int64_t height;
    bool nibbles;

    void Put(int64_t x, int64_t y, uint8_t value) const {
        if (x < 0 || x >= width || y < 0 || y >= height) return;
        uint8_t* row = rows + rowBytes * static_cast<uint64_t>(y);
        if (!nibbles) {
            row[x] = value;
            return;
        }
        uint8_t& byte = row[x / 2];
        if (x % 2 == 0) {
            byte = static_cast<uint8_t>((byte & 0x0F) | (value & 0x0F) << 4);
        } else {
            byte = static_cast<uint8_t>((byte & 0xF0) | (value & 0x0F));
        }
    }
};

int Expand(BITMAPINFOHEADER* dib, const uint8_t* data, size_t size, bool nibbles) {
    const Target out{GetDIBBits(dib), GetDIBRowBytes(dib->biWidth, dib->biBitCount), dib->biWidth,
                     dib->biHeight, nibbles};
    int64_t x = 0, y = 0;
    size_t at = 0;
    while (at + 2 <= size && y < out.height) {
        const uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count != kEscape) {
            for (int i = 0; i < count; ++i, ++x) {
                const uint8_t pixel = nibbles ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value;
                out.Put(x, y, pixel);
            }
            continue;
        }
        if (value == kEndOfLine) {
            x = 0, ++y;
        } else if (value == kEndOfBitmap) {
            return kOk;
        } else if (value == kDelta) {
            if (at + 2 > size) return kOk;
            x += data[at], y += data[at + 1];
            at += 2;
        } else {
            const size_t bytes = nibbles ? (value + 1u) / 2 : value;
            for (size_t i = 0; i < value; ++i, ++x) {
                const size_t byteAt = at + (nibbles ? i / 2 : i);
                if (byteAt >= size) return kOk;
                const uint8_t b = data[byteAt];
                out.Put(x, y, nibbles ? ((i % 2 == 0) ? b >> 4 : b & 0x0F) : b);
            }
            at += bytes + (bytes % 2);
        }
    }
    return kOk;
}
}  // namespace

bool RunLengthSizeBacked(int64_t width, int64_t height, uint64_t size) {
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return false;
    const uint64_t dots = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (dots <= kUnbackedImageDots) return true;
    // dots <= size / 2 x 255 without the division's loss: dots is below 2^30
    // and size is a file's length, so neither product overflows 64 bits.
    return dots * kRunCodeBytes <= size * kLongestRunDots;
}

int ExpandRLE8(BITMAPINFOHEADER* dib, const uint8_t* data, size_t size) {
    if (dib == nullptr || data == nullptr || dib->biBitCount != 8 || dib->biWidth <= 0 || dib->biHeight <= 0)
        return kRefused;
    return Expand(dib, data, size, false);
}

int ExpandRLE4(BITMAPINFOHEADER* dib, const uint8_t* data, size_t size) {
    if (dib == nullptr || data == nullptr || dib->biBitCount != 4 || dib->biWidth <= 0 || dib->biHeight <= 0)
        return kRefused;
    return Expand(dib, data, size, true);
}

int ExpandRLE(BITMAPINFOHEADER* dib, const uint8_t* data, size_t size) {
    if (dib == nullptr) return kRefused;
    if (dib->biCompression == kCompressionRle8) return ExpandRLE8(dib, data, size);
    if (dib->biCompression == kCompressionRle4) return ExpandRLE4(dib, data, size);
    return kRefused;
}
