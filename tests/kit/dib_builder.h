// Test kit: packed DIB blocks (header, colour table, bottom-up rows) made
// field by field, for the tests of the front end and of the support
// library's page work.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/basis/records/dib_header.h"
#include "tests/kit/page_builder.h"

namespace testkit {

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// An owned DIB block, 8-byte aligned.
class DibBlock {
public:
    // A cleared DIB of the size and bit count with `paletteEntries` table
    // entries (set none by default) and biSizeImage = exact size.
    DibBlock(int width, int height, int bitCount, int paletteEntries);
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(storage_.data()); }
    const BITMAPINFOHEADER* header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(storage_.data()); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(storage_.data()); }
    size_t size() const { return bytes_; }
    void SetPalette(int index, Rgb colour);
    // Row y counted from the top.
    uint8_t* Row(int y);
    void SetPixel24(int x, int y, Rgb colour);
    void SetIndex(int x, int y, unsigned index);  // 1, 4 or 8 bits
    Rgb GetPixel24(int x, int y) const;

private:
    std::vector<uint64_t> storage_;
    size_t bytes_ = 0;
    int rowBytes_ = 0;
    int paletteEntries_ = 0;
};

// A 1-bit DIB of the bitmap: value 1 black, entry 0 white and entry 1 black.
DibBlock OneBitDib(const Bitmap& bitmap);
// A 24-bit DIB whose dot (x, y) (y from the top) is colour(x, y).
DibBlock ColourDib(int width, int height, const std::function<Rgb(int, int)>& colour);
// A 24-bit DIB of the bitmap: black dots in `ink`, the rest in `paper`.
DibBlock ColourDibOf(const Bitmap& bitmap, Rgb ink, Rgb paper);

}  // namespace testkit
