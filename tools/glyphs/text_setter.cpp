// SetText and SetSpans: UTF-8 text to rendered lines for SetGlyphs. Each
// character is mapped (ASCII to its full-width form unless Latin stays
// half-width), encoded with CP932, rendered one by one with
// Renderer::Render, and put on the current line; '\n' ends a paragraph, and
// a line wraps before a glyph whose advance would pass the line length.
//
// Two span forms change how a glyph is set. Cell pairs (columns): two
// half-width characters rendered upright share one em cell, the first
// moved left and the second right so that the pair is centred across the
// column; the first has no advance, the second advances one em, and a line
// never wraps between them. Slanted (lines): each glyph's rows are shifted
// right by shear x their height above the em square's bottom row, rounded,
// so that the glyphs of a span lean as one sheared word, and the ink box is
// cropped tight again.
//
// A second face for Latin (SetMixedText, lines only): the ASCII characters
// (space to tilde) are rendered from the Latin face at the same em size and
// moved up or down so that the Latin face's baseline (the bottom of its
// "H") sits on the main face's; their advances are the Latin face's own, as
// a Japanese page set with a Latin typeface has them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/glyphs/page_setter.h"

namespace zokglyphs {
namespace {

constexpr char32_t kAsciiFirst = 0x21, kAsciiLast = 0x7E;
constexpr char32_t kFullWidthOffset = 0xFEE0;  // U+FF01 - U+0021
constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kHalfKanaFirst = 0xFF61, kHalfKanaLast = 0xFF9F;
constexpr char32_t kLatinFirst = 0x20, kLatinLast = 0x7E;  // what a Latin face sets
constexpr char32_t kBaselineProbe = U'H';                   // sits on the baseline in every Latin design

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

// The glyph cropped to the rows and columns that hold ink.
Glyph CropToInk(const Glyph& g) {
  int x1 = g.width, y1 = g.height, x2 = -1, y2 = -1;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.At(x, y)) x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  Glyph out = g;
  if (x2 < 0) {
    out.hasInk = false, out.width = out.height = 0, out.dots.clear();
    return out;
  }
  out.width = x2 - x1 + 1, out.height = y2 - y1 + 1;
  out.left = g.left + x1, out.top = g.top + y1;
  out.dots.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.dots[static_cast<size_t>(y) * out.width + x] = g.At(x1 + x, y1 + y);
  return out;
}

// Dots a row of em row `emRow` moves right in a slant of `shear`.
int SlantShift(double shear, int em, int emRow) { return static_cast<int>(std::lround(shear * (em - 1 - emRow))); }

Glyph Slanted(const Glyph& g, double shear, int em) {
  if (!g.hasInk) return g;
  int low = SlantShift(shear, em, g.top), high = low;
  for (int y = 0; y < g.height; ++y) {
    const int s = SlantShift(shear, em, g.top + y);
    low = std::min(low, s), high = std::max(high, s);
  }
  Glyph out = g;
  out.width = g.width + high - low;
  out.left = g.left + low;
  out.dots.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const int s = SlantShift(shear, em, g.top + y) - low;
    for (int x = 0; x < g.width; ++x)
      if (g.At(x, y)) out.dots[static_cast<size_t>(y) * out.width + x + s] = 1;
  }
  return CropToInk(out);
}

class TextSetter {
 public:
  TextSetter(Renderer& renderer, Renderer* latin, const PageLayout& layout)
      : renderer_(renderer), latin_(latin), layout_(layout) {
    upright_.pixelSize = EmDots(layout);
    upright_.threshold = layout.threshold;
    columnForm_ = upright_;
    columnForm_.vertical = true;
    lines_.emplace_back();
    lines_.back().indent = layout.firstIndent;
    pen_ = layout.indent + lines_.back().indent;
    if (latin_ != nullptr) {
      if (layout.vertical) Fail("a Latin face is set in lines only");
      const Glyph own = renderer_.Render(kBaselineProbe, upright_);
      const Glyph other = latin_->Render(kBaselineProbe, upright_);
      if (!own.hasInk || !other.hasInk) Fail("no glyph H to find the baselines by");
      else latinDrop_ = (own.top + own.height) - (other.top + other.height);
    }
  }
  bool Failed() const { return !error_.empty(); }

  bool Add(const TextSpan& span) {
    if (span.form == SpanForm::kCellPairs && !layout_.vertical) return Fail("cell pairs are set in columns only");
    if (span.form == SpanForm::kSlanted && layout_.vertical) return Fail("slanted spans are set in lines only");
    std::u32string text;
    if (!DecodeUtf8(span.utf8, &text)) return Fail("malformed UTF-8");
    for (size_t i = 0; i < text.size(); ++i, ++tag_) {
      if (text[i] == U'\r') continue;
      if (text[i] == U'\n') {
        NewLine(layout_.firstIndent);
        continue;
      }
      GlyphToSet g;
      if (!Prepare(text[i], &g)) return false;
      if (span.form == SpanForm::kCellPairs) {
        if (i + 1 >= text.size()) return Fail("cell pairs need an even number of characters");
        GlyphToSet second;
        ++tag_;
        if (!Prepare(text[++i], &second)) return false;
        if (!g.halfWidth || !second.halfWidth) return Fail("cell pairs are of half-width characters");
        PlacePair(&g, &second);
        continue;
      }
      // In a column: the vertical alternate, or upright when the font has
      // none; only half-width characters lie on their side.
      if (IsLatin(g.codePoint)) {
        g.glyph = latin_->Render(g.codePoint, upright_);
        g.glyph.top += latinDrop_;
      } else {
        g.glyph = renderer_.Render(g.codePoint, layout_.vertical ? columnForm_ : upright_);
        if (layout_.vertical && g.glyph.turned && !g.halfWidth) g.glyph = renderer_.Render(g.codePoint, upright_);
      }
      if (span.form == SpanForm::kSlanted) g.glyph = Slanted(g.glyph, span.shear, upright_.pixelSize);
      const int advance = AdvanceOf(g, layout_);
      Put(std::move(g), advance);
    }
    return true;
  }

  SetPage Finish() {
    if (!error_.empty()) {
      SetPage failed;
      failed.error = error_;
      return failed;
    }
    return SetGlyphs(lines_, layout_);
  }

 private:
  bool Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    return false;
  }
  // True when the Latin face sets `cp`.
  bool IsLatin(char32_t cp) const { return latin_ != nullptr && cp >= kLatinFirst && cp <= kLatinLast; }
  bool Prepare(char32_t cp, GlyphToSet* g) {
    g->codePoint = MapWidth(cp, layout_.halfWidthLatin);
    g->halfWidth = IsHalfWidth(g->codePoint);
    g->tag = tag_;
    g->code = UnicodeToSjis(g->codePoint);
    const Renderer& face = IsLatin(g->codePoint) ? *latin_ : renderer_;
    if (g->code == 0 || !face.HasGlyph(g->codePoint))
      return Fail((g->code == 0 ? "no CP932 code for " : "no glyph for ") + Hex(g->codePoint));
    return true;
  }
  void NewLine(int indent) {
    lines_.emplace_back();
    lines_.back().indent = indent;
    pen_ = layout_.indent + indent;
  }
  // Wraps first when the advance would pass the line length.
  void Put(GlyphToSet g, int advance) {
    if (layout_.lineLength > 0 && !lines_.back().glyphs.empty() && pen_ + advance > layout_.lineLength) NewLine(0);
    pen_ += advance + layout_.spacing;
    lines_.back().glyphs.push_back(std::move(g));
  }
  // Two upright half-width glyphs centred side by side in one em cell.
  void PlacePair(GlyphToSet* first, GlyphToSet* second) {
    first->glyph = renderer_.Render(first->codePoint, upright_);
    second->glyph = renderer_.Render(second->codePoint, upright_);
    const int em = upright_.pixelSize;
    const int offset = (em - first->glyph.advance - second->glyph.advance) / 2;
    first->glyph.left += offset;
    second->glyph.left += offset + first->glyph.advance;
    first->sharesCell = true;
    second->halfWidth = false;  // the cell advances one em
    const int cell = AdvanceOf(*second, layout_);
    if (layout_.lineLength > 0 && !lines_.back().glyphs.empty() && pen_ + cell > layout_.lineLength) NewLine(0);
    lines_.back().glyphs.push_back(std::move(*first));
    lines_.back().glyphs.push_back(std::move(*second));
    pen_ += cell + layout_.spacing;
  }

  Renderer& renderer_;
  Renderer* latin_;  // sets the ASCII characters when not null
  int latinDrop_ = 0;  // dots the Latin face's glyphs move down onto the baseline
  const PageLayout& layout_;
  RenderOptions upright_, columnForm_;
  std::vector<LineToSet> lines_;
  int pen_ = 0;
  int tag_ = 0;
  std::string error_;
};

}  // namespace

SetPage SetText(Renderer& renderer, const std::string& utf8, const PageLayout& layout) {
  return SetSpans(renderer, {TextSpan{utf8}}, layout);
}

SetPage SetSpans(Renderer& renderer, const std::vector<TextSpan>& spans, const PageLayout& layout) {
  TextSetter setter(renderer, nullptr, layout);
  for (const TextSpan& span : spans) {
    if (!setter.Add(span)) break;
  }
  return setter.Finish();
}

SetPage SetMixedText(Renderer& renderer, Renderer& latin, const std::string& utf8, const PageLayout& layout) {
  TextSetter setter(renderer, &latin, layout);
  if (!setter.Failed()) setter.Add(TextSpan{utf8});
  return setter.Finish();
}

}  // namespace zokglyphs
