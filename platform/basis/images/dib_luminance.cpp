// The reader of dib_luminance.h: the checks of GetDIBLuminance, once.
#include "platform/basis/images/dib_luminance.h"

#include <array>

#include "platform/basis/images/dib_access.h"

namespace {
// The work is split so that the header is examined once: the constructor checks it and keeps the
// row layout and, for indexed pixels, the luminance of each table entry. RowInto then turns a run
// of dots into luminance bytes from those members alone, with a separate loop for colour, 8-bit
// and narrower pixels.
constexpr int kByteValues = 256;

// Each channel's weighted value of every byte, so that a colour dot's sum
// is three look-ups and two additions: the sum Weighted forms, divided the
// same way.
struct ChannelWeights {
    std::array<uint32_t, kByteValues> blue, green, red;
};

constexpr ChannelWeights MakeChannelWeights() {
    ChannelWeights w{};
    for (uint32_t v = 0; v < kByteValues; ++v) {
        w.blue[v] = uint32_t{DibLuminance::kBlueWeight} * v;
        w.green[v] = uint32_t{DibLuminance::kGreenWeight} * v;
        w.red[v] = uint32_t{DibLuminance::kRedWeight} * v;
    }
    return w;
}

constexpr ChannelWeights kChannelWeights = MakeChannelWeights();
}  // namespace

DibLuminance::DibLuminance(const BITMAPINFOHEADER* header) {
    if (header == nullptr || header->biWidth <= 0 || header->biHeight <= 0) return;
    bitCount_ = header->biBitCount;
    if (bitCount_ != 1 && bitCount_ != 4 && bitCount_ != 8 && bitCount_ != kColourBits) return;
    if (!DIBPaletteCountFits(header)) return;
    width_ = header->biWidth;
    height_ = header->biHeight;
    bits_ = GetDIBBits(header);
    rowBytes_ = GetDIBRowBytes(header->biWidth, header->biBitCount);
    // Entries past the declared count are filled with 255, so an index beyond the table reads as
    // white without a test for each dot.
    if (bitCount_ != kColourBits)
        for (int i = 0; i < kTableEntries; ++i) palette_[i] = GetDIBPaletteLuminance(header, static_cast<uint32_t>(i));
    // Set last, so a header refused by any check above never gets here.
    valid_ = true;
}

// Checks neither pointers nor count: row must hold count dots from its first one, and out must
// have room for count bytes.
void DibLuminance::RowInto(const uint8_t* row, int32_t count, uint8_t* out) const {
    if (bitCount_ == kColourBits) {
        constexpr uint32_t kTotal = kWeightTotal;
        for (int32_t x = 0; x < count; ++x, row += kColourBytes) {
            const uint32_t sum =
                kChannelWeights.blue[row[0]] + kChannelWeights.green[row[1]] + kChannelWeights.red[row[2]];
            // Divided once, after adding: dividing each channel by itself would drop three
            // remainders instead of one.
            out[x] = static_cast<uint8_t>(sum / kTotal);
        }
    } else if (bitCount_ == 8) {
        for (int32_t x = 0; x < count; ++x) out[x] = static_cast<uint8_t>(palette_[row[x]]);
    } else {
        for (int32_t x = 0; x < count; ++x) out[x] = static_cast<uint8_t>(InRow(row, x));
    }
}
