// 1-bit DIB to 1-bit image (see dib_image.h). The colour table decides which
// bit value is black: the entry of lower luminance, value 1 on a tie (and
// when the table is missing entries, which read as white). The rows are
// copied in reverse order, inverted when value 0 is the black one.
#include "platform/basis/images/dib_image.h"

#include <cstring>

#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int32_t kMaxSide = 32767;  // dots: the image record is 16-bit
}  // namespace

int ZokGetImageFromDIB(const BITMAPINFOHEADER* dib, ZOK_IMAGE* out) {
    if (dib == nullptr || out == nullptr || dib->biBitCount != 1) return 0;
    const int32_t width = dib->biWidth;
    const int32_t height = dib->biHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
    const bool zeroIsBlack = GetDIBPaletteLuminance(dib, 0) < GetDIBPaletteLuminance(dib, 1);
    const size_t bytesPerRow = static_cast<size_t>((width + 15) / 16 * 2);
    const size_t usedBytes = static_cast<size_t>((width + 7) / 8);
    const uint64_t sourceRow = GetDIBRowBytes(width, 1);
    auto* data = static_cast<uint8_t*>(ZOK2MemCalloc(static_cast<size_t>(height), bytesPerRow));
    if (data == nullptr) return 0;
    const uint8_t* bits = GetDIBBits(dib);
    const unsigned tailBits = static_cast<unsigned>(width % 8);
    const uint8_t lastMask = tailBits == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - tailBits));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* src = bits + sourceRow * static_cast<uint64_t>(height - 1 - y);
        uint8_t* dst = data + bytesPerRow * static_cast<size_t>(y);
        for (size_t i = 0; i < usedBytes; ++i) dst[i] = zeroIsBlack ? static_cast<uint8_t>(~src[i]) : src[i];
        dst[usedBytes - 1] &= lastMask;
    }
    out->data = data;
    out->width = static_cast<int16_t>(width);
    out->height = static_cast<int16_t>(height);
    out->bytesPerRow = static_cast<int16_t>(bytesPerRow);
    return 1;
}
