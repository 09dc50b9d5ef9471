// The page setter: sets glyphs of the renderer one by one on a 1-bit page,
// as horizontal lines (top to bottom) or vertical columns (right to left),
// and keeps the truth of every glyph: its Shift-JIS code, its tight ink box
// on the page and its line. The generators, the benches and the tests share
// it, so that a test page and a bench page are laid out alike.
//
// Method. Every line has an em band (the em squares of its characters
// side by side): lines are stacked downwards, columns leftwards from the
// right margin, one em plus the line gap apart. A pen walks along the band;
// each glyph is copied with its em-square origin at the pen, so its ink box
// on the page is the pen plus the glyph's own box. The pen then moves by
// the pitch (or the glyph's advance: its horizontal advance across, one em
// down a column, half-width characters their own advance) plus the extra
// spacing, so that a negative spacing lets neighbours touch. A rule (an
// underline below a line, a side line right of a column) is a bar parallel
// to the band. The page is as large as its lines plus the margin.
//
// SetText decodes UTF-8, renders each character with Renderer::Render
// (upright; in columns the font's vertical alternate where one exists, and
// half-width characters turned a quarter), encodes it with CP932 and breaks
// lines at '\n' and at the line length. SetSpans does the same for spans
// that may be set as cell pairs (two half-width characters upright in one
// em cell of a column) or slanted (each glyph sheared within its line). Everything is integer arithmetic on
// deterministic renderings, so the same inputs give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/basis/records/zok_records.h"
#include "tools/glyphs/glyphs.h"

namespace zokglyphs {

// Inclusive corners in page dots; empty when x2 < x1.
struct PageBox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool Empty() const { return x2 < x1 || y2 < y1; }
};

enum class LineRule { kNone, kUnder, kSide };

struct PageLayout {
  bool vertical = false;        // columns right to left
  double pointSize = 10.5;      // type size in points (1/72 inch)
  int dpi = 300;                // resolution in dots per inch
  int pixelSize = 0;            // em square in dots; 0 = from pointSize and dpi
  int pitch = 0;                // dots from one full-width character to the next
                                // (half-width: half); 0 = each glyph's advance
  int spacing = 0;              // extra dots after each character; negative
                                // values make neighbours touch or overlap
  int lineGap = -1;             // dots between neighbouring em bands; -1 = em / 2
  int indent = 0;               // dots before every line
  int firstIndent = 0;          // further dots before a paragraph's first line
  int lineLength = 0;           // dots from a line's start (before the indent)
                                // to its wrap; 0 = never wrap
  int margin = -1;              // white dots around the text; -1 = one em
  bool halfWidthLatin = true;   // ASCII half-width; false: the full-width forms
  LineRule rule = LineRule::kNone;  // kUnder for lines, kSide for columns
  int ruleGap = -1;             // dots between em band and rule; -1 = em / 8
  int ruleThickness = 0;        // dots; 0 = em / 16, at least 1
  int threshold = 128;          // coverage 0..255 at or above which a dot is ink
};

struct GlyphTruth {
  uint16_t code = 0;        // Shift-JIS (CP932); 0 when the caller gave none
  char32_t codePoint = 0;   // the character as set (after half-width mapping)
  int tag = 0;              // the caller's tag (SetText: index in the text)
  PageBox box;              // tight ink box
  int line = 0;             // line (column) index in setting order
  int index = 0;            // glyph index inside its line
};

struct LineTruth {
  PageBox band;   // the em band from the line's start to its pen end
  PageBox ink;    // union of its glyph boxes
  PageBox rule;   // its underline or side line (empty when none)
};

// A set page: the bits (rows of the engine's layout, 1 = black, rows padded
// to an even byte count) with an image view on them, and the truth. Moving
// keeps the view valid; copying is not allowed.
struct SetPage {
  bool ok = false;
  std::string error;
  std::vector<uint8_t> bits;
  ZOK_IMAGE image{};
  std::vector<GlyphTruth> glyphs;
  std::vector<LineTruth> lines;
  int emDots = 0;

  SetPage() = default;
  SetPage(SetPage&&) noexcept = default;
  SetPage& operator=(SetPage&&) noexcept = default;
  SetPage(const SetPage&) = delete;
  SetPage& operator=(const SetPage&) = delete;

  int Width() const { return image.width; }
  int Height() const { return image.height; }
  bool Ink(int x, int y) const;
  // Binary PBM (P4) of the page.
  std::string Pbm() const;
  bool WritePbm(const std::string& path) const;
};

// One glyph to set: the rendering (hasInk false for a space, which only
// advances the pen) and the truth it carries.
struct GlyphToSet {
  Glyph glyph;
  uint16_t code = 0;
  char32_t codePoint = 0;
  int tag = 0;
  bool halfWidth = false;
  bool sharesCell = false;  // set in the same em cell as the next glyph: no advance
};

struct LineToSet {
  std::vector<GlyphToSet> glyphs;
  int indent = 0;  // dots before this line (added to the layout's indent)
};

// The em square of the layout in dots.
int EmDots(const PageLayout& layout);
// Pen advance of one glyph along its band, before the extra spacing.
int AdvanceOf(const GlyphToSet& glyph, const PageLayout& layout);
// Unicode to Shift-JIS through iconv's CP932 (JIS mapping as fallback, so
// that SjisToUnicode's results come back); 0 when neither encodes it.
uint16_t UnicodeToSjis(char32_t cp);
// UTF-8 to scalars; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, std::u32string* out);

// Sets already rendered lines (no wrapping; SetText breaks lines).
SetPage SetGlyphs(const std::vector<LineToSet>& lines, const PageLayout& layout);
// Renders and sets UTF-8 text with the open face of `renderer`.
SetPage SetText(Renderer& renderer, const std::string& utf8, const PageLayout& layout);
// The same in lines, with the ASCII characters (and the space) from the
// open face of `latin`, on the baseline of `renderer`'s face: a Japanese
// text set with a Latin typeface. Fails in columns.
SetPage SetMixedText(Renderer& renderer, Renderer& latin, const std::string& utf8, const PageLayout& layout);

// How a span of text is set (SetSpans).
enum class SpanForm {
  kPlain,      // as SetText sets it
  kCellPairs,  // columns only: half-width characters two by two, upright and
               // side by side in one em cell (a two-digit number in a column)
  kSlanted,    // lines only: every glyph sheared, top to the right by `shear`
               // dots per dot of height above the em square's bottom row
};

inline constexpr double kDefaultSlant = 0.2;

struct TextSpan {
  std::string utf8;
  SpanForm form = SpanForm::kPlain;
  double shear = kDefaultSlant;
};

// Sets the spans one after the other as one text (tags count the scalars of
// the whole text); a span of a form the layout's direction cannot have, or
// an odd or full-width character in cell pairs, fails with an error.
SetPage SetSpans(Renderer& renderer, const std::vector<TextSpan>& spans, const PageLayout& layout);

}  // namespace zokglyphs
