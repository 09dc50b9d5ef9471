// Reading a packed DIB block (see dib_access.h): colour-table limit and
// size, pixel pointer, row size, luminance of one dot, and resolution
// conversions and range.
// Sizes are computed in 64 bits so that no header value can wrap them.
#include "platform/basis/images/dib_access.h"
#include "platform/basis/images/dib_luminance.h"
#include "platform/basis/records/dib_header.h"

#include <cstddef>

namespace {
// A dot's luminance is reached in steps: the bit count and biClrUsed give the number of table
// entries, that number gives the offset of the pixels, the row is counted back from the bottom of
// the page, and the index cut out of the row is looked up in the table. The pixel start and the
// table look-up rest on the same entry count, so they agree on where the table ends.
// GetDIBRowFromTop and GetDIBIndexInRow check nothing, so GetDIBLuminance makes its checks before
// it calls them. The resolution conversions stand apart and work in integers.
constexpr uint16_t kNoTableBits = 0xF2;  // bit counts with any of these bits have no table
constexpr uint32_t kDeepTableEntries = 256;  // most entries of the optional table above 8 bits
constexpr int kWhite = 255;
constexpr int64_t kMetreTenthsOfMillimetre = 10000;  // 1 m in 0.1 mm
constexpr int64_t kInchTenthsOfMillimetre = 254;     // 1 inch in 0.1 mm

int Luminance(int blue, int green, int red) { return DibLuminance::Weighted(blue, green, red); }
}  // namespace

uint32_t GetDIBPaletteLimit(unsigned bitCount) {
    if (bitCount == 1 || bitCount == 4 || bitCount == 8) return uint32_t{1} << bitCount;
    return kDeepTableEntries;
}

bool DIBPaletteCountFits(const BITMAPINFOHEADER* header) {
    return header != nullptr && header->biClrUsed <= GetDIBPaletteLimit(header->biBitCount);
}

uint32_t GetDIBPaletteEntries(const BITMAPINFOHEADER* header) {
    if (header == nullptr) return 0;
    // A declared count holds for 24-bit pixels too: their dots never use the table, but its bytes
    // still lie before the rows, so 16 entries move the pixels on by 64 bytes.
    if (header->biClrUsed != 0 && DIBPaletteCountFits(header)) return header->biClrUsed;
    if ((header->biBitCount & kNoTableBits) == 0) return uint32_t{1} << header->biBitCount;
    return 0;
}

uint32_t GetDIBPaletteSize(const BITMAPINFOHEADER* header) {
    return GetDIBPaletteEntries(header) * kPaletteEntryBytes;
}

uint8_t* GetDIBBits(const BITMAPINFOHEADER* header) {
    if (header == nullptr) return nullptr;
    auto* block = reinterpret_cast<uint8_t*>(const_cast<BITMAPINFOHEADER*>(header));
    // biSize, not the size of the struct, is stepped over, so that a longer header still leads to
    // its table.
    return block + header->biSize + GetDIBPaletteSize(header);
}

uint64_t GetDIBRowBytes(int64_t width, int64_t bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    // Rounds up to whole 32-bit words: 10 dots of 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
    // 32 bytes.
    return static_cast<uint64_t>((width * bitCount + 31) / 32 * 4);
}

const uint8_t* GetDIBRowFromTop(const BITMAPINFOHEADER* header, int32_t y) {
    return GetDIBBits(header) +
           GetDIBRowBytes(header->biWidth, header->biBitCount) * static_cast<uint64_t>(header->biHeight - 1 - y);
}

uint32_t GetDIBIndexInRow(const uint8_t* row, unsigned bits, int32_t x) {
    if (bits == 8) return row[x];
    // The left dot of a pair is in the high half of the byte: dot 3 is the low half of byte 1.
    if (bits == 4) return (row[x / 2] >> ((x % 2 == 0) ? 4 : 0)) & 0x0F;
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

int GetDIBLuminance(const BITMAPINFOHEADER* header, int32_t x, int32_t y) {
    // Must come before the row is located, since a dot off the page would give an address outside
    // the pixels.
    if (header == nullptr || x < 0 || y < 0 || x >= header->biWidth || y >= header->biHeight) return -1;
    const unsigned bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return -1;
    if (!DIBPaletteCountFits(header)) return -1;
    const uint8_t* row = GetDIBRowFromTop(header, y);
    if (bits == 24) {
        const uint8_t* p = row + static_cast<size_t>(x) * 3;
        return Luminance(p[0], p[1], p[2]);
    }
    const uint32_t index = GetDIBIndexInRow(row, bits, x);
    return GetDIBPaletteLuminance(header, index);
}

int GetDIBPaletteLuminance(const BITMAPINFOHEADER* header, uint32_t index) {
    if (header == nullptr || index >= GetDIBPaletteEntries(header)) return kWhite;
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(header) + header->biSize + index * kPaletteEntryBytes;
    return Luminance(entry[0], entry[1], entry[2]);
}

int32_t DpiToPelsPerMeter(int32_t dpi) {
    // 300 dpi gives 3000127 / 254 = 11811, which PelsPerMeterToDpi turns back into 300.
    return static_cast<int32_t>((int64_t{dpi} * kMetreTenthsOfMillimetre + 127) / kInchTenthsOfMillimetre);
}

int32_t PelsPerMeterToDpi(int32_t pelsPerMeter) {
    return static_cast<int32_t>((int64_t{pelsPerMeter} * kInchTenthsOfMillimetre + 5000) / kMetreTenthsOfMillimetre);
}

int32_t DotsPerCentimetreToDpi(int32_t dotsPerCentimetre) {
    return static_cast<int32_t>((int64_t{dotsPerCentimetre} * kInchTenthsOfMillimetre + 50) / 100);
}

bool ResolutionInRange(int64_t dpi) { return dpi >= kMinResolutionDpi && dpi <= kMaxResolutionDpi; }

int32_t ResolutionToDpi(int32_t value, int unit) {
    return unit == kResolutionUnitCentimetre ? DotsPerCentimetreToDpi(value) : value;
}
