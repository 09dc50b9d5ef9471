// SetText: UTF-8 text to rendered lines for SetGlyphs. Each character is
// mapped (ASCII to its full-width form unless Latin stays half-width),
// encoded with CP932, rendered one by one with Renderer::Render, and put on
// the current line; '\n' ends a paragraph, and a line wraps before a glyph
// whose advance would pass the line length.
#include <cstdio>
#include <string>

#include "tools/glyphs/page_setter.h"

namespace zokglyphs {
namespace {

constexpr char32_t kAsciiFirst = 0x21, kAsciiLast = 0x7E;
constexpr char32_t kFullWidthOffset = 0xFEE0;  // U+FF01 - U+0021
constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kHalfKanaFirst = 0xFF61, kHalfKanaLast = 0xFF9F;

char32_t MapWidth(char32_t cp, bool halfWidthLatin) {
  if (halfWidthLatin) return cp;
  if (cp >= kAsciiFirst && cp <= kAsciiLast) return cp + kFullWidthOffset;
  return cp == U' ' ? kIdeographicSpace : cp;
}

bool IsHalfWidth(char32_t cp) { return cp < 0x80 || (cp >= kHalfKanaFirst && cp <= kHalfKanaLast); }

std::string Hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

SetPage SetText(Renderer& renderer, const std::string& utf8, const PageLayout& layout) {
  SetPage failed;
  std::u32string text;
  if (!DecodeUtf8(utf8, &text)) {
    failed.error = "malformed UTF-8";
    return failed;
  }
  RenderOptions upright;
  upright.pixelSize = EmDots(layout);
  upright.threshold = layout.threshold;
  RenderOptions columnForm = upright;
  columnForm.vertical = true;

  std::vector<LineToSet> lines(1);
  lines.back().indent = layout.firstIndent;
  int pen = layout.indent + lines.back().indent;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r') continue;
    if (text[i] == U'\n') {
      lines.emplace_back();
      lines.back().indent = layout.firstIndent;
      pen = layout.indent + lines.back().indent;
      continue;
    }
    GlyphToSet g;
    g.codePoint = MapWidth(text[i], layout.halfWidthLatin);
    g.halfWidth = IsHalfWidth(g.codePoint);
    g.tag = static_cast<int>(i);
    g.code = UnicodeToSjis(g.codePoint);
    if (g.code == 0 || !renderer.HasGlyph(g.codePoint)) {
      failed.error = (g.code == 0 ? "no CP932 code for " : "no glyph for ") + Hex(g.codePoint);
      return failed;
    }
    // In a column: the vertical alternate, or upright when the font has
    // none; only half-width characters lie on their side.
    g.glyph = renderer.Render(g.codePoint, layout.vertical ? columnForm : upright);
    if (layout.vertical && g.glyph.turned && !g.halfWidth) g.glyph = renderer.Render(g.codePoint, upright);
    const int advance = AdvanceOf(g, layout);
    if (layout.lineLength > 0 && !lines.back().glyphs.empty() && pen + advance > layout.lineLength) {
      lines.emplace_back();
      pen = layout.indent;
    }
    pen += advance + layout.spacing;
    lines.back().glyphs.push_back(std::move(g));
  }
  return SetGlyphs(lines, layout);
}

}  // namespace zokglyphs
