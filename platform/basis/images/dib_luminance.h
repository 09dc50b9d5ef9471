// Luminance of many dots of one DIB. GetDIBLuminance checks the header and
// finds the row and the colour-table entry anew for every dot; this reader
// makes the checks once and keeps the luminance of every colour-table
// entry, so that a dot costs a row address and one look-up. It gives the
// same values as GetDIBLuminance.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"

class DibLuminance {
public:
    explicit DibLuminance(const BITMAPINFOHEADER* header);

    // False for a DIB that GetDIBLuminance cannot read.
    bool Valid() const { return valid_; }
    // The row y counted from the top; the row must lie inside the DIB.
    const uint8_t* RowFromTop(int32_t y) const { return bits_ + rowBytes_ * static_cast<uint64_t>(height_ - 1 - y); }
    // The luminance of dot x of a row from RowFromTop, x inside the DIB.
    int InRow(const uint8_t* row, int32_t x) const {
        if (bitCount_ == kColourBits) {
            const uint8_t* p = row + static_cast<int64_t>(x) * kColourBytes;
            return Weighted(p[0], p[1], p[2]);
        }
        if (bitCount_ == 8) return palette_[row[x]];
        if (bitCount_ == 4) return palette_[(row[x / 2] >> ((x % 2 == 0) ? 4 : 0)) & 0x0F];
        return palette_[(row[x / 8] >> (7 - x % 8)) & 1];
    }
    // The luminance of the first `count` dots of a row from RowFromTop
    // into `out` (count at most the DIB's width): InRow of each, in one
    // loop for the DIB's depth.
    void RowInto(const uint8_t* row, int32_t count, uint8_t* out) const;
    // As GetDIBLuminance: -1 outside the DIB or for an unreadable one.
    int At(int32_t x, int32_t y) const {
        if (!valid_ || x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
        return InRow(RowFromTop(y), x);
    }

    // The luminance of a colour: weights in thousandths.
    static constexpr int kRedWeight = 299;
    static constexpr int kGreenWeight = 587;
    static constexpr int kBlueWeight = 114;
    static constexpr int kWeightTotal = 1000;
    static int Weighted(int blue, int green, int red) {
        return (kRedWeight * red + kGreenWeight * green + kBlueWeight * blue) / kWeightTotal;
    }

private:
    static constexpr unsigned kColourBits = 24;
    static constexpr int kColourBytes = 3;
    static constexpr int kTableEntries = 256;

    bool valid_ = false;
    unsigned bitCount_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    const uint8_t* bits_ = nullptr;
    uint64_t rowBytes_ = 0;
    int palette_[kTableEntries] = {};
};
