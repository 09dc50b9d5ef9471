// GetRectColor (see rect_colour.h). The 1-bit image that judges the pixel
// kinds is the copy image of the current call (or the binary page when the
// colour callbacks are told to read it); both have the page's size. Rows are
// visited top to bottom and left to right; the channel sums are 64-bit and
// the means truncate. A 1-bit page read without the figure colour mode has
// no colours of its own: the first counted pixel decides black or white by
// whether it lies in a white-on-black block.
#include "pagehub/src/colours/rect_colour.h"

#include <algorithm>

#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"

int g_figColorMode = 0;

namespace {
constexpr const char* kSource = "pagehub/colour";
constexpr int kWholePageMode = 0;
constexpr int kOneBitWhiteAbove = 128;  // mean red above this reads as white on a 1-bit page
constexpr uint8_t kNoInkByte = 0;

bool Counts(const ZOK_IMAGE& judge, int x, int y, int kind) {
    if (kind == kKindAll) return true;
    if (kind == kKindInk) return ImageBit(judge, x, y);
    return ImageByte(judge, x, y) == kNoInkByte;
}

// The colour of a 1-bit page as its first counted pixel gives it.
int32_t OneBitColour(int x, int y, int kind) {
    const bool reversed = IsPixelReversed(x, y) != 0;
    const bool light = kind == kKindPaper ? !reversed : reversed;
    return light ? kColourWhite : kColourBlack;
}

int Measure(int x, int y, int width, int height, int32_t* colour, int kind) {
    if (g_page.colourPage == nullptr) return -1;
    if (SetCurrentImage(kWholePageMode, nullptr, &g_page.copyImage) != kStatusOk) return -1;
    *colour = 0;
    const ColourPageReader page(g_page.colourPage);
    const ZOK_IMAGE& judge = g_page.useCopyImage ? g_page.copyImage : g_page.binaryPage;
    const int64_t right = std::min<int64_t>({int64_t{x} + width, page.Width(), ImageReadableWidth(judge)});
    const int64_t bottom = std::min<int64_t>({int64_t{y} + height, page.Height(), judge.height});
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    if (left >= right || top >= bottom) return -1;
    if (!page.Readable()) return -1;
    const bool oneBit = page.BitCount() == 1;
    const bool throughTable = !oneBit || g_figColorMode != 0;
    uint64_t red = 0, green = 0, blue = 0, count = 0;
    for (int row = top; row < bottom; ++row) {
        const uint8_t* pixels = page.Row(row);
        for (int column = left; column < right; ++column) {
            if (!Counts(judge, column, row, kind)) continue;
            if (!throughTable) {
                *colour = OneBitColour(column, row, kind);
                return 0;
            }
            const PixelRgb p = page.At(pixels, column);
            red += p.red;
            green += p.green;
            blue += p.blue;
            ++count;
        }
    }
    if (count == 0) return -1;
    if (oneBit) {
        *colour = red / count > kOneBitWhiteAbove ? kColourWhite : kColourBlack;
        return 0;
    }
    *colour = ColourValue(static_cast<int>(red / count), static_cast<int>(green / count), static_cast<int>(blue / count));
    return 0;
}
}  // namespace

int GetRectColor(int x, int y, int width, int height, int32_t* colour, int kind) {
    ZOK_LOG(kSource, "\n");
    const bool known = kind == kKindInk || kind == kKindAll || kind == kKindPaper;
    const int result = (colour == nullptr || !known) ? -1 : Measure(x, y, width, height, colour, kind);
    ZOK_LOG(kSource, "\n");
    return result;
}
