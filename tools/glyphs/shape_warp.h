// Design-like shape warps: a smooth displacement of a glyph's drawing that
// moves its parts a little against each other (a radical wider, a voicing
// mark lower, a stroke end further out), the way two typefaces draw the
// same character. A training set drawn from a handful of designs learns
// their exact proportions; warped draws teach the spread between designs.
//
// Method: the displacement is separable, x by column and y by row, so a
// horizontal or vertical stroke stays straight (typefaces differ in where
// they put strokes, not in bending them) and a bar stays a bar. Along each
// axis kWarpGrid control points span the drawing's ink box, each moved by
// up to the warp's amplitude (a share of the em), with a cosine-eased blend
// between them. The coverage is resampled through the inverse map. A warp
// is a pure function of its seed.
//
// API
//   ShapeWarp             the control-point displacements, in dots.
//   DrawShapeWarp(s, em)  displacements drawn by seed for an em of `em` dots.
//   Warp(coverage, w)     the drawing resampled through the field; the em
//                         square keeps its place.
#pragma once

#include <array>
#include <cstdint>

#include "tools/glyphs/glyphs.h"

namespace zokglyphs {

constexpr int kWarpGrid = 3;                 // control points along each axis
constexpr double kWarpMaxShareOfEm = 0.045;  // largest displacement, of the em size

struct ShapeWarp {
  std::array<double, kWarpGrid> dx{};  // dots, left to right across the ink box
  std::array<double, kWarpGrid> dy{};  // dots, top to bottom
};

ShapeWarp DrawShapeWarp(uint64_t seed, int emDots);
GlyphCoverage Warp(const GlyphCoverage& coverage, const ShapeWarp& warp);

}  // namespace zokglyphs
