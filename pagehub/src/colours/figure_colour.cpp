// ExtractFigureColor (see figure_colour.h). Each mask row is read as its
// whole bytes (zero bytes skipped at once) and then the bits left over in
// the next byte; only mask pixels over the page are read, so a mask that
// starts left of or above the page reads nothing there. A 1-bit page read
// without the figure colour mode has no colours: the mask's origin decides
// black or white by whether it lies in a white-on-black block.
#include "pagehub/src/colours/figure_colour.h"

#include <algorithm>
#include <cstdint>

#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/colours/rect_colour.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "pagehub/figcolour";
constexpr int kOneBitWhiteAbove = 128;  // mean red above this reads as white on a 1-bit page
constexpr int kBitsPerByte = 8;

// A clipped size as the mask record holds it; a mask far beyond the page
// keeps a negative size instead of wrapping to a positive one.
int16_t ClippedSize(int64_t size) {
    return static_cast<int16_t>(std::clamp<int64_t>(size, INT16_MIN, INT16_MAX));
}

struct Sums {
    uint64_t red = 0, green = 0, blue = 0, count = 0;
};

void AddPixel(const ColourPageReader& page, int px, int py, Sums* sums) {
    if (px < 0 || py < 0 || px >= page.Width() || py >= page.Height()) return;
    const PixelRgb p = page.At(page.Row(py), px);
    sums->red += p.red;
    sums->green += p.green;
    sums->blue += p.blue;
    ++sums->count;
}

void AddMaskRow(const ColourPageReader& page, const ZOK_IMAGE& mask, int r, int width, int x, int y, Sums* sums) {
    const uint8_t* row = mask.data + static_cast<long>(r) * mask.bytesPerRow;
    const int wholeBytes = width / kBitsPerByte;
    for (int b = 0; b < wholeBytes; ++b) {
        if (row[b] == 0) continue;
        for (int bit = 0; bit < kBitsPerByte; ++bit) {
            if (row[b] & (0x80 >> bit)) AddPixel(page, x + b * kBitsPerByte + bit, y + r, sums);
        }
    }
    for (int bit = 0; bit < width % kBitsPerByte; ++bit) {
        if (row[wholeBytes] & (0x80 >> bit)) AddPixel(page, x + wholeBytes * kBitsPerByte + bit, y + r, sums);
    }
}

int Extract(int x, int y, ZOK_IMAGE* mask, int32_t* colour) {
    if (g_page.colourPage == nullptr) return -1;
    *colour = 0;
    const ColourPageReader page(g_page.colourPage);
    if (int64_t{x} + mask->width > page.Width()) mask->width = ClippedSize(int64_t{page.Width()} - x);
    if (int64_t{y} + mask->height > page.Height()) mask->height = ClippedSize(int64_t{page.Height()} - y);
    if (page.BitCount() == 1 && g_figColorMode == 0) {
        *colour = IsPixelReversed(x, y) ? kColourWhite : kColourBlack;
        return 0;
    }
    // The rows and columns that the mask's own storage holds.
    const int width = std::min<int>(mask->width, mask->bytesPerRow * kBitsPerByte);
    const int height = mask->data == nullptr ? 0 : mask->height;
    if (height <= 0) return -1;
    if (!page.Readable()) return -1;
    Sums sums;
    for (int r = 0; r < height && width > 0; ++r) AddMaskRow(page, *mask, r, width, x, y, &sums);
    if (sums.count == 0) return -1;
    if (page.BitCount() == 1) {
        *colour = sums.red / sums.count > kOneBitWhiteAbove ? kColourWhite : kColourBlack;
        return 0;
    }
    *colour = ColourValue(static_cast<int>(sums.red / sums.count), static_cast<int>(sums.green / sums.count),
                          static_cast<int>(sums.blue / sums.count));
    return 0;
}
}  // namespace

int ExtractFigureColor(int x, int y, ZOK_IMAGE* mask, int32_t* colour) {
    ZOK_LOG(kSource, "\n");
    const int result = (mask == nullptr || colour == nullptr) ? -1 : Extract(x, y, mask, colour);
    ZOK_LOG(kSource, "\n");
    return result;
}
