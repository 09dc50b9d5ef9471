// The reader of dib_luminance.h: the checks of GetDIBLuminance, once.
#include "platform/basis/images/dib_luminance.h"

#include "platform/basis/images/dib_access.h"

DibLuminance::DibLuminance(const BITMAPINFOHEADER* header) {
    if (header == nullptr || header->biWidth <= 0 || header->biHeight <= 0) return;
    bitCount_ = header->biBitCount;
    if (bitCount_ != 1 && bitCount_ != 4 && bitCount_ != 8 && bitCount_ != kColourBits) return;
    if (!DIBPaletteCountFits(header)) return;
    width_ = header->biWidth;
    height_ = header->biHeight;
    bits_ = GetDIBBits(header);
    rowBytes_ = GetDIBRowBytes(header->biWidth, header->biBitCount);
    if (bitCount_ != kColourBits)
        for (int i = 0; i < kTableEntries; ++i) palette_[i] = GetDIBPaletteLuminance(header, static_cast<uint32_t>(i));
    valid_ = true;
}

void DibLuminance::RowInto(const uint8_t* row, int32_t count, uint8_t* out) const {
    if (bitCount_ == kColourBits) {
        for (int32_t x = 0; x < count; ++x, row += kColourBytes)
            out[x] = static_cast<uint8_t>(Weighted(row[0], row[1], row[2]));
    } else if (bitCount_ == 8) {
        for (int32_t x = 0; x < count; ++x) out[x] = static_cast<uint8_t>(palette_[row[x]]);
    } else {
        for (int32_t x = 0; x < count; ++x) out[x] = static_cast<uint8_t>(InRow(row, x));
    }
}
