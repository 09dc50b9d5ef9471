// Glyph rendering: FreeType draws the anti-aliased glyph into a square
// canvas around the em square; the vertical form comes from the font's
// 'vert' substitution (HarfBuzz, top-to-bottom shaping), else the glyph is
// turned a quarter clockwise. Optional rotation and blur act on the coverage,
// then the threshold makes the 1-bit image, edge noise flips boundary dots,
// and the result is cropped to its tight ink box.
#include "tools/glyphs/glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "tools/glyphs/raster_ops.h"

namespace zokglyphs {

// Owns the FreeType library, the one open face and the HarfBuzz font built on it. Open fills
// these, Draw and DrawText load glyphs through the face and copy them into a coverage canvas, and
// Finish turns that canvas into a cropped 1-bit glyph without touching the face. Pixel size and
// the loaded glyph are state of the shared face, so every draw sets the size again, and draws on
// one renderer must not overlap in time.
struct Renderer::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* hbFont = nullptr;
  double ascentRatio = 0.88;  // share of the em square above the baseline

  // The pointers are nulled after release, so a second call does nothing; Open and the destructor
  // both rely on this.
  void CloseFace() {
    if (hbFont) hb_font_destroy(hbFont);
    hbFont = nullptr;
    if (face) FT_Done_Face(face);
    face = nullptr;
  }
  // The face goes first, because FT_Done_FreeType also destroys the faces still open in its
  // library.
  ~Impl() {
    CloseFace();
    if (library) FT_Done_FreeType(library);
  }
};

// On failure the library stays null, which makes Open return false and leave this error message
// standing.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    impl_->library = nullptr;
    error_ = "FreeType initialisation failed";
  }
}

Renderer::~Renderer() = default;

// The previous face is closed before the new one is tried, so after a failed Open no face is open
// and draws return an empty coverage.
bool Renderer::Open(const FontFace& font) {
  if (!impl_->library) return false;
  impl_->CloseFace();
  if (FT_New_Face(impl_->library, font.path.c_str(), font.faceIndex, &impl_->face) != 0) {
    impl_->face = nullptr;
    error_ = "cannot open font " + font.path;
    return false;
  }
  FT_Select_Charmap(impl_->face, FT_ENCODING_UNICODE);
  // The HarfBuzz font holds its own reference to the face, apart from the one CloseFace gives back
  // with FT_Done_Face.
  impl_->hbFont = hb_ft_font_create_referenced(impl_->face);
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(impl_->face, FT_SFNT_OS2));
  impl_->ascentRatio = 0.88;
  // The descender is negative, so subtracting it adds its depth: 880 and -120 give 880 / 1000 =
  // 0.88. Without usable values the default set above remains.
  if (os2 && os2->sTypoAscender > 0 && os2->sTypoDescender < 0) {
    impl_->ascentRatio = static_cast<double>(os2->sTypoAscender) /
                         (os2->sTypoAscender - os2->sTypoDescender);
  }
  error_.clear();
  return true;
}

double Renderer::AscentShare() const { return impl_->ascentRatio; }

bool Renderer::HasGlyph(char32_t cp) const {
  return impl_->face && FT_Get_Char_Index(impl_->face, cp) != 0;
}

namespace {

// Glyph of the vertical form through the font's substitutions (0 = none).
unsigned VerticalGlyph(hb_font_t* font, char32_t cp) {
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(&cp), 1, 0, 1);
  hb_buffer_guess_segment_properties(buf);
  hb_buffer_set_direction(buf, HB_DIRECTION_TTB);
  hb_buffer_set_language(buf, hb_language_from_string("ja", -1));
  hb_feature_t vert;
  hb_feature_from_string("vert", -1, &vert);
  hb_shape(font, buf, &vert, 1);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  // After shaping, codepoint holds a glyph index, no longer a character. With no substitution this
  // is the ordinary glyph, so the caller must compare the two.
  unsigned gid = count == 1 ? info[0].codepoint : 0;
  hb_buffer_destroy(buf);
  return gid;
}

}  // namespace

namespace {

// Draws the rendered FreeType bitmap at (ox, oy) of the canvas (max of the
// coverages where glyphs overlap).
void Blit(const FT_Bitmap& bm, int ox, int oy, Coverage& canvas) {
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  for (unsigned y = 0; y < bm.rows; ++y) {
    // The pitch is a signed byte distance between rows and can differ from the width, so the
    // offset is computed in a signed type.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (unsigned x = 0; x < bm.width; ++x) {
      const int cx = ox + static_cast<int>(x), cy = oy + static_cast<int>(y);
      canvas.Set(cx, cy, std::max(canvas.At(cx, cy), static_cast<float>(row[x])));
    }
  }
}

GlyphCoverage FromCanvas(Coverage&& canvas, int margin, int pixelSize) {
  GlyphCoverage out;
  out.ok = true;
  out.width = canvas.width;
  out.height = canvas.height;
  out.v = std::move(canvas.v);
  out.emLeft = margin;
  out.emTop = margin;
  out.pixelSize = pixelSize;
  return out;
}

constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 1024;
constexpr int kMaxTextLength = 16;

}  // namespace

GlyphCoverage Renderer::Draw(char32_t cp, int pixelSize, bool vertical) {
  GlyphCoverage none;
  if (!impl_->face || pixelSize < kMinPixelSize || pixelSize > kMaxPixelSize) return none;
  FT_Face face = impl_->face;
  unsigned gid = FT_Get_Char_Index(face, cp);
  if (gid == 0) return none;
  bool turn = false, alternate = false;
  if (vertical) {
    const unsigned vgid = VerticalGlyph(impl_->hbFont, cp);
    // An unchanged index means the font has no separate vertical form, so the upright glyph is
    // turned instead.
    if (vgid != 0 && vgid != gid) {
      gid = vgid;
      alternate = true;
    } else {
      turn = true;
    }
  }
  if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return none;
  // Embedded bitmaps are refused so that the outline is rendered to grey levels, the only pixel
  // mode Blit accepts.
  if (FT_Load_Glyph(face, gid, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return none;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return none;

  // Canvas: the em square with a margin on every side for overhangs and
  // rotation.
  const int em = pixelSize;
  // At 24 dots the margin is 14 and the canvas 52 x 52. Equal margins on a square canvas let a
  // quarter turn map the em square onto itself, so emLeft and emTop stay right.
  const int margin = em / 2 + 2;
  Coverage canvas(em + 2 * margin, em + 2 * margin);
  const int ascent = static_cast<int>(std::lround(em * impl_->ascentRatio));
  // bitmap_top counts upwards from the baseline while canvas rows count downwards. With em 100,
  // ratio 0.88 and bitmap_top 80, the first row is 52 + 88 - 80 = 60.
  Blit(face->glyph->bitmap, margin + face->glyph->bitmap_left, margin + ascent - face->glyph->bitmap_top, canvas);
  // The linear advance is in 16.16 fixed point. It is taken before the turn, so a turned glyph
  // still reports its horizontal advance.
  const int advance = static_cast<int>(std::lround(face->glyph->linearHoriAdvance / 65536.0));
  if (turn) canvas = TurnClockwise(canvas);
  GlyphCoverage out = FromCanvas(std::move(canvas), margin, pixelSize);
  out.advance = advance;
  out.verticalAlternate = alternate;
  out.turned = turn;
  return out;
}

// Sets the characters in one row by their own advances, without shaping or kerning. One character
// the face lacks fails the whole text.
GlyphCoverage Renderer::DrawText(const std::u32string& text, int pixelSize) {
  GlyphCoverage none;
  if (!impl_->face || text.empty() || text.size() > kMaxTextLength || pixelSize < kMinPixelSize ||
      pixelSize > kMaxPixelSize)
    return none;
  FT_Face face = impl_->face;
  if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return none;
  const int em = pixelSize;
  const int margin = em / 2 + 2;
  const int ascent = static_cast<int>(std::lround(em * impl_->ascentRatio));
  // Pen advances of the characters first, for the canvas width.
  Coverage canvas(static_cast<int>(text.size()) * em * 2 + 2 * margin, em + 2 * margin);
  // The pen keeps its fraction and only positions are rounded, so errors do not add up: three
  // advances of 10.4 end at 31, not 30.
  double pen = 0.0;
  for (char32_t cp : text) {
    const unsigned gid = FT_Get_Char_Index(face, cp);
    if (gid == 0) return none;
    if (FT_Load_Glyph(face, gid, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return none;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return none;
    const int x = margin + static_cast<int>(std::lround(pen)) + face->glyph->bitmap_left;
    Blit(face->glyph->bitmap, x, margin + ascent - face->glyph->bitmap_top, canvas);
    pen += face->glyph->linearHoriAdvance / 65536.0;
  }
  GlyphCoverage out = FromCanvas(std::move(canvas), margin, pixelSize);
  out.advance = static_cast<int>(std::lround(pen));
  return out;
}

// Rotation and blur need grey levels and so precede the threshold; edge noise needs the finished
// bits. The crop takes the em origin and advance from the untouched input.
Glyph Renderer::Finish(const GlyphCoverage& cov, const RenderOptions& opt) {
  if (!cov.ok) return Glyph{};
  Coverage canvas(cov.width, cov.height);
  canvas.v = cov.v;
  if (opt.rotationDeg != 0.0) canvas = Rotate(canvas, opt.rotationDeg);
  for (int i = 0; i < opt.blurPasses; ++i) canvas = Blur(canvas);
  // Threshold counts coverage equal to the limit as ink, so 0 would blacken the whole canvas; the
  // lower bound of 1 prevents that.
  Binary bits = Threshold(canvas, std::clamp(opt.threshold, 1, 255));
  if (opt.edgeNoise > 0.0) AddEdgeNoise(bits, opt.edgeNoise, opt.seed);
  return CropToInk(bits, cov);
}

Glyph Renderer::Render(char32_t cp, const RenderOptions& opt) {
  return Finish(Draw(cp, opt.pixelSize, opt.vertical), opt);
}

// The text always runs across: opt.vertical is not consulted here.
Glyph Renderer::RenderText(const std::u32string& text, const RenderOptions& opt) {
  return Finish(DrawText(text, opt.pixelSize), opt);
}

}  // namespace zokglyphs
