// glyph_demo: prints one character of every training face as ASCII art
// (a quick look at the renderer). Usage: glyph_demo <sjis-hex> [size] [v]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/glyphs/glyphs.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: glyph_demo <sjis-hex> [pixel-size] [v]\n");
    return 2;
  }
  // Base 16 takes the code with or without a 0x prefix, so 82A0 and 0x82A0 read the same; the cast
  // keeps the low 16 bits.
  const auto code = static_cast<uint16_t>(std::strtoul(argv[1], nullptr, 16));
  zokglyphs::RenderOptions opt;
  opt.pixelSize = argc > 2 ? std::atoi(argv[2]) : 24;
  opt.vertical = argc > 3 && std::strcmp(argv[3], "v") == 0;
  const char32_t cp = zokglyphs::SjisToUnicode(code);
  std::printf("0x%04X -> U+%04X %s\n", code, static_cast<unsigned>(cp), zokglyphs::Utf8Of(cp).c_str());
  zokglyphs::Renderer r;
  for (const auto& f : zokglyphs::TrainingFonts()) {
    // A face that fails to load is skipped without a message, so the remaining faces still print.
    if (!r.Open(f)) continue;
    zokglyphs::Glyph g = r.Render(cp, opt);
    std::printf("%s%s [%s] ink=%d box=(%d,%d %dx%d) vert=%d turned=%d\n", f.family.c_str(),
                f.bold ? " Bold" : "", f.design.c_str(), g.hasInk, g.left, g.top, g.width, g.height,
                g.verticalAlternate, g.turned);
    // Only the ink box is drawn, so where the glyph sits in its em square shows only in the box
    // numbers printed above it.
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) std::putchar(g.At(x, y) ? '#' : '.');
      std::putchar('\n');
    }
  }
  return 0;
}
