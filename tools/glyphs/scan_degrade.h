// Scanned-looking glyphs: what a scanner or a photocopier does to printed
// characters, applied to the renderer's anti-aliased drawing before it is
// cropped. In order: a small rotation (the page lies a little askew), blur
// passes then a threshold (optics and the binariser: a low level makes the
// strokes bolder, a high one thinner), one dot of erosion or dilation (toner
// and paper), edge roughness (flipped boundary dots), and salt-and-pepper
// specks on and right next to the glyph; a small mark the steps wiped out
// is drawn back (scan_degrade.cpp). Every draw is a pure function of
// its seed (own generator), so training sets are the same bytes on every
// run and on any thread.
//
// API
//   ScanDegradation          one set of parameters (the neutral value does
//                            nothing beyond the plain threshold).
//   DrawScanDegradation(s)   parameters drawn from the scanned range by seed.
//   DrawScanSize(s)          an em size of kScanMinPixelSize..kScanMaxPixelSize
//                            dots (8-14 pt at 200-300 dpi) by seed.
//   Degrade(coverage, d)     the 1-bit glyph cropped to its ink box, like
//                            Renderer::Finish; no ink when nothing is left.
//                            It works on the coverage trimmed to the drawing
//                            (TrimToInk), so the rotation turns about the
//                            centre of the drawing.
//   TrimToInk(coverage, m)   the coverage cut to the box of its non-zero
//                            dots grown by m dots (the em square keeps its
//                            place): the raster steps then cost what the
//                            glyph covers, not the whole canvas.
#pragma once

#include <cstdint>

#include "tools/glyphs/glyphs.h"

namespace zokglyphs {

constexpr int kScanMinPixelSize = 20;         // dots per em
constexpr int kScanMaxPixelSize = 64;         // dots per em
constexpr double kScanMaxRotationDeg = 1.5;   // either way
constexpr int kScanMaxBlurPasses = 2;
constexpr int kScanMaxSpecks = 6;             // dots per glyph
constexpr int kScanSpeckMargin = 2;           // dots beyond the ink box
// Room the steps need around the drawing: blur and dilation spread 3 dots,
// the specks 2, a 1.5 degree turn of a 64-dot glyph moves a corner 1.2.
constexpr int kScanTrimMargin = 6;            // dots

enum class Morph : int8_t { None = 0, Erode = -1, Dilate = 1 };

struct ScanDegradation {
  double rotationDeg = 0.0;   // clockwise, |value| <= kScanMaxRotationDeg
  int blurPasses = 0;         // 3x3 binomial passes before the threshold
  int threshold = 128;        // coverage 0..255 at or above which a dot is ink
  Morph morph = Morph::None;  // one dot off or onto every stroke edge
  double roughness = 0.0;     // probability of flipping each edge dot
  int specks = 0;             // isolated dots flipped on or near the glyph
  uint64_t seed = 1;          // seed of the roughness and the specks
};

ScanDegradation DrawScanDegradation(uint64_t seed);
int DrawScanSize(uint64_t seed);
Glyph Degrade(const GlyphCoverage& coverage, const ScanDegradation& degradation);
GlyphCoverage TrimToInk(const GlyphCoverage& coverage, int margin);

}  // namespace zokglyphs
