// A glyph page from the FreeType renderer of the tools.
#include "tests/kit/glyph_image.h"

#include "platform/basis/images/part_image.h"
#include "tools/glyphs/glyphs.h"

namespace testkit {
namespace {
// Draws one glyph with the first training face and copies its dots into a 1-bit page with a white
// margin. If no face opens, the result comes back with empty bits and a default image.
constexpr int kMarginDots = 3;
}

GlyphImage DrawGlyph(char32_t codePoint, int pixelSize) {
    GlyphImage out;
    zokglyphs::Renderer renderer;
    const auto fonts = zokglyphs::TrainingFonts();
    if (fonts.empty() || !renderer.Open(fonts.front())) return out;
    zokglyphs::RenderOptions options;
    options.pixelSize = pixelSize;
    const zokglyphs::Glyph g = renderer.Render(codePoint, options);
    const int w = g.width + 2 * kMarginDots, h = g.height + 2 * kMarginDots, stride = basis::EvenStride(w);
    out.bits.assign(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.At(x, y)) {
                const int px = x + kMarginDots;
                // The leftmost dot is the top bit: px = 10 sets 0x20 in byte 1.
                out.bits[static_cast<size_t>(y + kMarginDots) * stride + (px >> 3)] |= static_cast<uint8_t>(0x80 >> (px & 7));
            }
    // The image points into out.bits, which must not be resized while the image is in use.
    out.image = ZOK_IMAGE{out.bits.data(), static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<int16_t>(stride)};
    // Inclusive corners: a glyph 20 dots wide spans columns 3 to 22.
    out.box = _OTBOX{kMarginDots, kMarginDots, static_cast<int16_t>(g.width + kMarginDots - 1),
                     static_cast<int16_t>(g.height + kMarginDots - 1)};
    out.rect = ZOK_RECT{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    out.top = g.top;
    return out;
}

}  // namespace testkit
