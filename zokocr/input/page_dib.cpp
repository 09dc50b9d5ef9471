// Page DIBs of the program's readers (see page_dib.h).
#include "zokocr/input/page_dib.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int kGreyLevels = 256;
constexpr uint32_t kDibRowAlign = 4;  // bytes
constexpr uint8_t kWhite = 255;
constexpr double kInchesPerMetre = 1.0 / 0.0254;

// Only an 8-bit DIB carries a colour table: 256 entries of 4 bytes, 1024 in all. DibRowFromTop
// uses this to step over the table, so it must agree with the paletteBytes that NewPageDib lays
// out.
uint32_t PaletteBytes(const BITMAPINFOHEADER* dib) { return dib->biBitCount == 8 ? kGreyLevels * 4 : 0; }
}  // namespace

// Rounds the row's bits up to whole 32-bit words, with the product in 64 bits so that a large
// width cannot wrap. 10 dots of 24 bits are 240 bits: (240 + 31) / 32 = 8 words, so 32 bytes, of
// which 30 hold dots.
uint32_t DibRowBytes(uint32_t width, int bitCount) {
    return static_cast<uint32_t>((static_cast<uint64_t>(width) * static_cast<uint32_t>(bitCount) + 31) / 32 *
                                 kDibRowAlign);
}

BITMAPINFOHEADER* NewPageDib(uint32_t width, uint32_t height, bool grey, std::string* reason) {
    if (!reason) return nullptr;
    if (width == 0 || height == 0 || width > static_cast<uint32_t>(kMaxPageSide) ||
        height > static_cast<uint32_t>(kMaxPageSide)) {
        *reason = "a page of " + std::to_string(width) + " x " + std::to_string(height) + " dots (at most " +
                  std::to_string(kMaxPageSide) + " a side)";
        return nullptr;
    }
    const int bitCount = grey ? 8 : 24;
    const uint32_t rowBytes = DibRowBytes(width, bitCount);
    const uint32_t paletteBytes = grey ? kGreyLevels * 4 : 0;
    const uint64_t total = sizeof(BITMAPINFOHEADER) + paletteBytes + static_cast<uint64_t>(rowBytes) * height;
    // ZOKMemAlloc is given an int32_t, so the size must fit one before the cast. A 32767 x 32767
    // page passes as grey (about 1.07 GB) but is refused at 24 bits, where its rows of 98304 bytes
    // come to about 3.2 GB.
    if (total > INT32_MAX) {
        *reason = "a page of " + std::to_string(width) + " x " + std::to_string(height) + " dots is too large";
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(ZOKMemAlloc(static_cast<int32_t>(total)));
    if (!block) {
        *reason = "out of memory for a page of " + std::to_string(width) + " x " + std::to_string(height) + " dots";
        return nullptr;
    }
    // Clears the header and the colour table only; this zeroes the header fields not set below and
    // the fourth byte of each table entry. The rows get their values in the last loop.
    std::memset(block, 0, sizeof(BITMAPINFOHEADER) + paletteBytes);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block);
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = static_cast<int32_t>(width);
    header->biHeight = static_cast<int32_t>(height);
    header->biPlanes = 1;
    header->biBitCount = static_cast<uint16_t>(bitCount);
    header->biSizeImage = static_cast<uint32_t>(static_cast<uint64_t>(rowBytes) * height);
    header->biClrUsed = grey ? kGreyLevels : 0;
    uint8_t* palette = block + sizeof(BITMAPINFOHEADER);
    // Entry i is the grey (i, i, i), so a pixel byte is its own grey level and readers can store
    // samples directly. At 24 bits paletteBytes is 0 and the loop does not run.
    for (uint32_t i = 0; i < paletteBytes / 4; ++i)
        palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = static_cast<uint8_t>(i);
    uint8_t* pixels = palette + paletteBytes;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * rowBytes;
        const size_t used = static_cast<size_t>(width) * (bitCount / 8);
        std::memset(row, kWhite, used);
        // The padding is 0, not white, so code that looks for white has to stop at the used bytes,
        // as DibIsBlank does.
        std::memset(row + used, 0, rowBytes - used);
    }
    return header;
}

uint8_t* DibRowFromTop(BITMAPINFOHEADER* dib, uint32_t top) {
    if (!dib || dib->biHeight <= 0 || top >= static_cast<uint32_t>(dib->biHeight)) return nullptr;
    uint8_t* pixels = reinterpret_cast<uint8_t*>(dib) + dib->biSize + PaletteBytes(dib);
    const uint32_t rowBytes = DibRowBytes(static_cast<uint32_t>(dib->biWidth), dib->biBitCount);
    // Rows lie bottom-up: in a page 100 rows high, top 0 is stored row 99 and top 99 is stored row
    // 0.
    return pixels + static_cast<size_t>(static_cast<uint32_t>(dib->biHeight) - 1 - top) * rowBytes;
}

// A null DIB counts as blank. The scan ends at the first byte that is not white; ReadJpeg uses the
// answer to drop a damaged page from which nothing visible was decoded.
bool DibIsBlank(const BITMAPINFOHEADER* dib) {
    if (!dib || dib->biHeight <= 0) return true;
    auto* mutableDib = const_cast<BITMAPINFOHEADER*>(dib);
    const size_t used = static_cast<size_t>(dib->biWidth) * (dib->biBitCount / 8);
    for (uint32_t y = 0; y < static_cast<uint32_t>(dib->biHeight); ++y) {
        const uint8_t* row = DibRowFromTop(mutableDib, y);
        if (!std::all_of(row, row + used, [](uint8_t v) { return v == kWhite; })) return false;
    }
    return true;
}

int32_t PelsPerMetreOfDpi(double dpi) {
    // 300 dpi gives 11811.02, stored as 11811. Zero, negative, NaN and too large values fail the
    // range test below and give 0, meaning no resolution.
    const double ppm = std::round(dpi * kInchesPerMetre);
    return ppm > 0 && ppm < INT32_MAX ? static_cast<int32_t>(ppm) : 0;
}

BITMAPINFOHEADER* TurnPageDib(BITMAPINFOHEADER* dib, int quarterTurns, std::string* reason) {
    if (!dib || !reason || dib->biHeight <= 0 || (dib->biBitCount != 8 && dib->biBitCount != 24)) return nullptr;
    // Brings any count into 0 to 3, negative ones too: -1 % 4 is -1, plus 4 is 3, so one turn back
    // is three turns clockwise.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    const uint32_t width = static_cast<uint32_t>(dib->biWidth), height = static_cast<uint32_t>(dib->biHeight);
    const bool sideways = turns % 2 == 1;
    BITMAPINFOHEADER* out = NewPageDib(sideways ? height : width, sideways ? width : height, dib->biBitCount == 8, reason);
    if (!out) return nullptr;
    // After an odd number of quarter turns the old vertical axis runs across the page, so the two
    // resolutions change places with the sides.
    out->biXPelsPerMeter = sideways ? dib->biYPelsPerMeter : dib->biXPelsPerMeter;
    out->biYPelsPerMeter = sideways ? dib->biXPelsPerMeter : dib->biYPelsPerMeter;
    const size_t bytes = dib->biBitCount / 8;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = DibRowFromTop(dib, y);
        for (uint32_t x = 0; x < width; ++x) {
            // Where dot (x, y), counted from the top left, lands.
            uint32_t tx = x, ty = y;
            // In a page 3 wide and 2 high, one turn takes the bottom right dot (2, 1) to tx = 2 -
            // 1 - 1 = 0, ty = 2, the bottom left of the new page 2 wide and 3 high.
            if (turns == 1) tx = height - 1 - y, ty = x;
            else if (turns == 2) tx = width - 1 - x, ty = height - 1 - y;
            else if (turns == 3) tx = y, ty = width - 1 - x;
            std::memcpy(DibRowFromTop(out, ty) + tx * bytes, row + x * bytes, bytes);
        }
    }
    return out;
}
