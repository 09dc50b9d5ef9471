// A dot's colour (see dib_colour.h): the row is found bottom-up as in every
// packed DIB, the index is taken out of its byte, and the table entry read.
#include "platform/basis/images/dib_colour.h"

#include <cstddef>

#include "platform/basis/images/dib_access.h"
#include "platform/basis/records/dib_header.h"

namespace basis {
namespace {
constexpr uint8_t kWhite = 255;
}  // namespace

bool GetDIBColour(const BITMAPINFOHEADER* header, int32_t x, int32_t y, Bgr* out) {
    if (header == nullptr || out == nullptr || x < 0 || y < 0 || x >= header->biWidth || y >= header->biHeight)
        return false;
    const unsigned bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    if (!DIBPaletteCountFits(header)) return false;
    const uint8_t* row = GetDIBRowFromTop(header, y);
    if (bits == 24) {
        const uint8_t* p = row + static_cast<size_t>(x) * 3;
        *out = Bgr{p[0], p[1], p[2]};
        return true;
    }
    const uint32_t index = GetDIBIndexInRow(row, bits, x);
    if (index >= GetDIBPaletteEntries(header)) {
        *out = Bgr{kWhite, kWhite, kWhite};
        return true;
    }
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(header) + header->biSize + index * kPaletteEntryBytes;
    *out = Bgr{entry[0], entry[1], entry[2]};
    return true;
}
}  // namespace basis
