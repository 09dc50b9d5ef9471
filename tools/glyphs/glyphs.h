// zokglyphs: renders Japanese characters from the Debian font packages as
// 1-bit bitmaps with their tight ink boxes, for the dictionary generators,
// the accuracy benches and the test kit.
//
// API
//   TrainingFonts()       the fixed, ordered list of training faces that exist
//                         on this machine (IPA Gothic/Mincho, IPAex Gothic/
//                         Mincho, Noto Sans/Serif CJK JP Regular and Bold
//                         first, then the other Noto weights, Sawarabi Gothic
//                         and Mincho, Konatu and Konatu Tohaba, IPAmj Mincho).
//                         Each face carries a design tag: faces that share
//                         glyph designs share a tag, so one design can be held
//                         out ("ipa-gothic", "ipa-mincho", "noto-sans",
//                         "noto-serif", "sawarabi-gothic", "sawarabi-mincho",
//                         "konatu", "ipamj-mincho"), and a weighting family.
//   FamilyWeights(faces)  each face's share of the training means: every
//                         weighting family present gets the same share, split
//                         evenly between its faces; the shares sum to 1.
//   SjisToUnicode(code)   16-bit Shift-JIS code -> Unicode scalar (JIS mapping
//                         first, CP932 as fallback); 0 when neither maps it.
//   Renderer              one FreeType library (one per thread). Open(face),
//                         then Render(codepoint, options) -> Glyph, or
//                         RenderText(string, options) for several characters
//                         side by side on one baseline (horizontal only).
//                         Draw / DrawText give the anti-aliased coverage and
//                         Finish(coverage, options) binarises it, so that many
//                         variants of one drawing cost one FreeType render.
//   RenderOptions         pixel size of the em square, binarisation threshold
//                         of the anti-aliased coverage (lower = bolder), the
//                         vertical form (the font's 'vert' alternate through
//                         HarfBuzz, else a quarter turn clockwise), and mild
//                         degradations: rotation in degrees, blur passes before
//                         the threshold, edge-noise probability, with a seed.
//   Glyph                 the tight ink bitmap (one byte 0/1 per dot, rows of
//                         `width`), its box in em-square coordinates (the em
//                         square is pixelSize x pixelSize with (0,0) at its top
//                         left; ink may overhang it), the horizontal advance,
//                         and whether a vertical alternate was used or the
//                         glyph was turned.
//
// Every result is deterministic for the same inputs and seed (own generator,
// no library random distributions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zokglyphs {

struct FontFace {
  std::string path;     // font file
  int faceIndex = 0;    // face inside a collection (.ttc)
  std::string family;   // family name as the font reports it
  std::string design;   // design tag shared by faces with the same glyphs
  std::string package;  // Debian package that ships the file
  bool bold = false;
  std::string weightFamily;  // faces of one family share one weight in training
  bool latinOnly = false;    // a Latin typeface: it draws only the Latin categories
};

// The training faces in fixed order; only files present are listed.
const std::vector<FontFace>& TrainingFonts();

// The Latin typefaces of the Latin font packages that exist on this
// machine (each tagged latinOnly, its family as design and weight family):
// the dictionaries draw only the Latin letter, digit and ASCII mark
// categories from them.
const std::vector<FontFace>& LatinTrainingFonts();

// Faces of TrainingFonts() whose design tag is not in `heldOut`.
std::vector<FontFace> FontsExcept(const std::vector<std::string>& heldOut);
// Faces of TrainingFonts() whose design tag is in `designs`.
std::vector<FontFace> FontsOf(const std::vector<std::string>& designs);
// Each face's share of the training means (families equal, faces of a
// family equal); sums to 1 for a non-empty list.
std::vector<double> FamilyWeights(const std::vector<FontFace>& faces);

// Shift-JIS (CP932 code space) to Unicode; 0 when unmapped.
char32_t SjisToUnicode(uint16_t code);
// UTF-8 of one Unicode scalar (helper for messages and tests).
std::string Utf8Of(char32_t cp);

struct RenderOptions {
  int pixelSize = 32;        // em square in dots
  int threshold = 128;       // coverage 0..255 at or above which a dot is ink
  bool vertical = false;     // vertical form
  double rotationDeg = 0.0;  // rotation about the em centre, clockwise
  int blurPasses = 0;        // 3x3 binomial blur passes before thresholding
  double edgeNoise = 0.0;    // probability of flipping each edge dot
  uint64_t seed = 1;         // seed of the edge noise
};

// Anti-aliased drawing of a character (or text) before binarisation.
struct GlyphCoverage {
  bool ok = false;
  int width = 0, height = 0;  // canvas size
  std::vector<float> v;       // coverage 0..255, rows of `width`
  int emLeft = 0, emTop = 0;  // top-left of the em square in the canvas
  int pixelSize = 0;
  int advance = 0;
  bool verticalAlternate = false;
  bool turned = false;
};

struct Glyph {
  bool hasInk = false;
  int width = 0, height = 0;     // size of the ink box
  int left = 0, top = 0;         // ink box origin in em-square coordinates
  std::vector<uint8_t> dots;     // width*height, 1 = ink
  int advance = 0;               // horizontal advance in dots
  bool verticalAlternate = false;
  bool turned = false;
  uint8_t At(int x, int y) const { return dots[static_cast<size_t>(y) * width + x]; }
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Opens a face; false (with Error()) when the file cannot be loaded.
  bool Open(const FontFace& face);
  // True when the open face has a glyph for `cp`.
  bool HasGlyph(char32_t cp) const;
  // Renders one character; hasInk is false when there is no glyph or no ink.
  Glyph Render(char32_t cp, const RenderOptions& options);
  // Renders characters side by side (advance widths, one baseline); false
  // ink when any character has no glyph.
  Glyph RenderText(const std::u32string& text, const RenderOptions& options);
  GlyphCoverage Draw(char32_t cp, int pixelSize, bool vertical);
  GlyphCoverage DrawText(const std::u32string& text, int pixelSize);
  // Rotation, blur, threshold, edge noise and the crop to the ink box of
  // `options` (its pixelSize and vertical fields are not used).
  static Glyph Finish(const GlyphCoverage& coverage, const RenderOptions& options);
  const std::string& Error() const { return error_; }
  // Share of the em square above the baseline where Draw places glyphs
  // (the open face's typographic ascent, 0.88 without one).
  double AscentShare() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace zokglyphs
