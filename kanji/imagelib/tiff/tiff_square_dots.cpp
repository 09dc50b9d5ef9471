// Square-dot correction of fax pages: row doubling for 204 x 98 style
// pages, column doubling (through a byte-doubling table) for the reverse.
// The test is made in 64 bits so that hostile resolutions cannot overflow.
#include "kanji/imagelib/tiff/tiff_square_dots.h"

#include <array>
#include <climits>
#include <cstring>

#include "kanji/imagelib/tiff/tiff_reader.h"
#include "platform/basis/process/memory.h"

namespace {

// Each dot of a byte becomes two dots of a 16-bit pair, high byte first.
constexpr std::array<uint16_t, 256> MakeDoubling() {
    std::array<uint16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        unsigned v = 0;
        // Bit i from the left fills two neighbouring bits of the pair: 0x81 sets 0xC000 for i = 0
        // and 0x0003 for i = 7, giving 0xC003.
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) v |= 0xC000u >> (2 * i);
        table[b] = static_cast<uint16_t>(v);
    }
    return table;
}
constexpr std::array<uint16_t, 256> kDoubleDots = MakeDoubling();

// Rounds big / small to the nearest whole number, so with small = 98 the values 147 to 244 pass:
// (49 + 204) / 98 is 2, but (49 + 245) / 98 is 3. A zero small is refused before the division.
bool AboutTwice(int64_t big, int64_t small) { return small != 0 && (small / 2 + big) / small == 2; }

int32_t Doubled(int32_t v) { return v > INT32_MAX / 2 ? INT32_MAX : v * 2; }

}  // namespace

int MakeSquareDots(ZOK_IMAGE* image, ZOK_IMGEXTRA* extra) {
    const size_t stride = static_cast<size_t>(image->bytesPerRow);
    const size_t rows = static_cast<size_t>(image->height);
    if (AboutTwice(extra->xResolution, extra->yResolution)) {
        auto* doubled = static_cast<uint8_t*>(ZOK2MemCalloc(2 * rows, stride));
        if (!doubled) {
            ZOK2MemFree(image->data);
            image->data = nullptr;
            return kTiffNoMemory;
        }
        for (size_t y = 0; y < rows; ++y) {
            std::memcpy(doubled + 2 * y * stride, image->data + y * stride, stride);
            std::memcpy(doubled + (2 * y + 1) * stride, image->data + y * stride, stride);
        }
        ZOK2MemFree(image->data);
        image->data = doubled;
        // The result fits int16_t up to 16383 rows before doubling; a page of kTiffMaxDimension
        // rows, 7136, becomes 14272.
        image->height = static_cast<int16_t>(2 * rows);
        extra->yResolution = Doubled(extra->yResolution);
    }
    // Height is read again because the rows may just have doubled, while the stride is unchanged.
    // A 204 x 98 page now has Y = 196, and (102 + 196) / 204 is 1, so it skips the column step.
    const size_t height = static_cast<size_t>(image->height);
    if (AboutTwice(extra->yResolution, extra->xResolution)) {
        auto* doubled = static_cast<uint8_t*>(ZOK2MemCalloc(height, 2 * stride));
        if (!doubled) {
            ZOK2MemFree(image->data);
            image->data = nullptr;
            return kTiffNoMemory;
        }
        for (size_t y = 0; y < height; ++y) {
            const uint8_t* src = image->data + y * stride;
            uint8_t* dst = doubled + y * 2 * stride;
            for (size_t i = 0; i < stride; ++i) {
                // The high byte holds the left four dots, so it must go first: 0x81 becomes 0xC0,
                // 0x03.
                dst[2 * i] = static_cast<uint8_t>(kDoubleDots[src[i]] >> 8);
                dst[2 * i + 1] = static_cast<uint8_t>(kDoubleDots[src[i]]);
            }
        }
        ZOK2MemFree(image->data);
        image->data = doubled;
        image->width = static_cast<int16_t>(2 * image->width);
        image->bytesPerRow = static_cast<int16_t>(2 * stride);
        extra->xResolution = Doubled(extra->xResolution);
    }
    return kTiffOk;
}
