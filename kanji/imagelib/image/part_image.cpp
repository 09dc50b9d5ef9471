// Part images: a rectangle of a page copied into a new image with a white
// margin of 8 dots on the left and two white rows below, so that scanning
// code can look one byte and one row beyond the dots without tests.
//
// Each output byte is assembled from the two source bytes that the
// rectangle's dots straddle (shifted by x mod 8). Source bytes are fetched
// through one reader that returns white for anything outside the source
// image (left of dot 0, beyond the width, above or below the rows), so a
// rectangle that reaches outside the image keeps its geometry and reads
// white there.
#include <climits>
#include <cstring>

#include "kanji/imagelib/image/image_records.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr int kMarginBytesLeft = 1;  // eight white dots before the rectangle
constexpr int kMarginBytesRight = 1;
constexpr int kWhiteRowsBelow = 2;
constexpr int kSlackRows = 1;  // one extra cleared buffer row beyond the height

// Source byte number `index` of row `y`, masked to the image's width; white
// outside the image.
uint8_t SourceByte(const ZOK_IMAGE& source, int y, int index) {
    if (y < 0 || y >= source.height || index < 0) return 0;
    const int lastIndex = (source.width - 1) / 8;
    if (index > lastIndex) return 0;
    uint8_t value = source.data[static_cast<size_t>(y) * source.bytesPerRow + index];
    if (index == lastIndex && (source.width & 7)) value &= static_cast<uint8_t>(0xFF00 >> (source.width & 7));
    return value;
}

int FloorDiv8(int v) { return v >= 0 ? v / 8 : -((-v + 7) / 8); }

}  // namespace

ZOK_API int Zok2GetPartImage(ZOK_IMAGE* out, const ZOK_IMAGE* source, const ZOK_RECT* rect) {
    try {
        if (!out) return -1;
        // Copies first: the output record may be the source record itself.
        const ZOK_IMAGE src = source ? *source : ZOK_IMAGE{};
        const ZOK_RECT area = rect ? *rect : ZOK_RECT{};
        out->data = nullptr;
        if (!imagelib::IsUsableImage(&src) || !rect) return -1;
        const int w = area.width, h = area.height;
        if (w <= 0 || h <= 0) return -1;

        const int bytesPerRow = (w + 15) / 16 * 2 + kMarginBytesLeft + kMarginBytesRight;
        const int outWidth = bytesPerRow * 8;
        const int outHeight = h + kWhiteRowsBelow;
        if (outWidth > SHRT_MAX || outHeight > SHRT_MAX) return -1;  // the record holds 16-bit sizes

        const size_t bytes = imagelib::RowsBytes(outHeight + kSlackRows, bytesPerRow);
        auto* data = static_cast<uint8_t*>(ZOK2MemAlloc(bytes));
        if (!data) return -1;
        std::memset(data, 0, bytes);

        const int firstByte = FloorDiv8(area.x);
        const int shift = area.x - firstByte * 8;
        const int copied = (w + 7) / 8;
        const uint8_t lastMask = (w & 7) ? static_cast<uint8_t>(0xFF00 >> (w & 7)) : 0xFF;
        for (int i = 0; i < h; ++i) {
            const int sy = area.y + i;
            if (sy < 0 || sy >= src.height) continue;  // rows outside the source stay white
            uint8_t* row = data + static_cast<size_t>(i) * bytesPerRow + kMarginBytesLeft;
            for (int k = 0; k < copied; ++k) {
                unsigned value = static_cast<unsigned>(SourceByte(src, sy, firstByte + k)) << shift;
                if (shift) value |= SourceByte(src, sy, firstByte + k + 1) >> (8 - shift);
                row[k] = static_cast<uint8_t>(value);
            }
            row[copied - 1] &= lastMask;
        }

        out->data = data;
        out->width = static_cast<int16_t>(outWidth);
        out->height = static_cast<int16_t>(outHeight);
        out->bytesPerRow = static_cast<int16_t>(bytesPerRow);
        return 0;
    } catch (...) {
        if (out) out->data = nullptr;
        return -1;
    }
}

ZOK_API void ZOKFreeImage(ZOK_IMAGE* image) {
    if (!image || !image->data) return;
    ZOK2MemFree(image->data);
    image->data = nullptr;
}
