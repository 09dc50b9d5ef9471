// Test kit: pages from the renderer's coverage (see coverage_page.h).
#include "tests/kit/coverage_page.h"

#include <algorithm>

#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace testkit {
namespace {
constexpr int kHalfCoverage = 128;
constexpr int kFull = 255;
}  // namespace

bool CoveragePage::Ink(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && At(x, y) >= kHalfCoverage;
}

// Dots on the page border never count, since their neighbours outside the page are not ink.
bool CoveragePage::InkEroded(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!Ink(x + dx, y + dy)) return false;
    return true;
}

bool CoveragePage::NearInk(int x, int y, int d) const {
    for (int dy = -d; dy <= d; ++dy)
        for (int dx = -d; dx <= d; ++dx)
            if (Ink(x + dx, y + dy)) return true;
    return false;
}

// Unlike NearInk, this also accepts the faintest edge of a glyph, below half coverage. The window
// is clamped because At is read directly here.
bool CoveragePage::NearAnyCoverage(int x, int y, int d) const {
    for (int yy = std::max(0, y - d); yy <= std::min(height - 1, y + d); ++yy)
        for (int xx = std::max(0, x - d); xx <= std::min(width - 1, x + d); ++xx)
            if (At(xx, yy) > 0) return true;
    return false;
}

// Every failure returns before out is touched. Text that reaches beyond the page is clipped, and
// left and top may be negative.
bool CoverageOfText(const std::string& utf8, int pixelSize, int left, int top, int width, int height,
                    CoveragePage* out) {
    if (zokglyphs::TrainingFonts().empty()) return false;
    zokglyphs::Renderer renderer;
    if (!renderer.Open(zokglyphs::TrainingFonts()[0])) return false;
    std::u32string text;
    if (!zokglyphs::DecodeUtf8(utf8, &text)) return false;
    const zokglyphs::GlyphCoverage c = renderer.DrawText(text, pixelSize);
    if (!c.ok) return false;
    out->width = width;
    out->height = height;
    out->cover.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int px = left + x, py = top + y;
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            const float v = c.v[static_cast<size_t>(y) * c.width + x];
            out->cover[static_cast<size_t>(py) * width + px] =
                static_cast<uint8_t>(std::clamp(static_cast<int>(v + 0.5f), 0, kFull));
        }
    return true;
}

// Adding half of 255 rounds to the nearest value: paper 200 and ink 0 at cover 128 give (25400 +
// 127) / 255 = 100. Cover 0 yields exactly the paper and 255 exactly the ink.
Rgb Mix(Rgb paper, Rgb ink, int cover) {
    auto mix = [&](int p, int i) { return static_cast<uint8_t>((p * (kFull - cover) + i * cover + kFull / 2) / kFull); };
    return Rgb{mix(paper.red, ink.red), mix(paper.green, ink.green), mix(paper.blue, ink.blue)};
}

// The weights add up to 1000, so a grey keeps its value and the result stays within 0 to 255.
int LuminanceOf(Rgb c) { return (299 * c.red + 587 * c.green + 114 * c.blue) / 1000; }

DibBlock ComposePage(const CoveragePage& page, const PaperFn& paper, const InkFn& ink, int bitCount) {
    if (bitCount == 24) {
        return ColourDib(page.width, page.height,
                         [&](int x, int y) { return Mix(paper(x, y), ink(x, y), page.At(x, y)); });
    }
    const int levels = bitCount == 4 ? 16 : 256;
    DibBlock dib(page.width, page.height, bitCount, levels);
    for (int i = 0; i < levels; ++i) {
        // With 16 levels the greys lie 17 apart; with 256 each index is its own grey.
        const auto g = static_cast<uint8_t>(i * kFull / (levels - 1));
        dib.SetPalette(i, Rgb{g, g, g});
    }
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const int lum = LuminanceOf(Mix(paper(x, y), ink(x, y), page.At(x, y)));
            // Picks the nearest palette entry. At 4 bits a luminance of 100 gives (1500 + 127) /
            // 255 = 6, which the palette shows as 102; at 256 levels the index equals the
            // luminance.
            dib.SetIndex(x, y, static_cast<unsigned>((lum * (levels - 1) + kFull / 2) / kFull));
        }
    return dib;
}

}  // namespace testkit
