// The design-like shape warps (shape_warp.h). The field is laid over the
// box of the drawing's ink, so the displacement follows the glyph and not
// the canvas; outside that box it holds the border's value.
#include "tools/glyphs/shape_warp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/glyphs/raster_ops.h"

namespace zokglyphs {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Cosine easing of a blend weight: the field's slope is zero at every
// control point, so the warp has no kinks.
double Ease(double t) { return 0.5 - 0.5 * std::cos(kPi * t); }

// The displacement at a position given in grid units (0..kWarpGrid-1).
double FieldAt(const std::array<double, kWarpGrid>& d, double g) {
  g = std::clamp(g, 0.0, static_cast<double>(kWarpGrid - 1));
  const int i = std::min(static_cast<int>(g), kWarpGrid - 2);
  const double f = Ease(g - i);
  return (1 - f) * d[i] + f * d[i + 1];
}

}  // namespace

ShapeWarp DrawShapeWarp(uint64_t seed, int emDots) {
  ShapeWarp w;
  if (emDots <= 0) return w;
  SplitMix rng(seed * 0xD6E8FEB86659FD93ull + 0x8BB84B93962EACC9ull);
  const double amplitude = kWarpMaxShareOfEm * emDots;
  for (double& d : w.dx) d = (2.0 * rng.Uniform() - 1.0) * amplitude;
  for (double& d : w.dy) d = (2.0 * rng.Uniform() - 1.0) * amplitude;
  return w;
}

GlyphCoverage Warp(const GlyphCoverage& cov, const ShapeWarp& w) {
  if (!cov.ok || cov.width <= 0 || cov.height <= 0) return cov;
  const InkBounds b = InkBox(cov);
  if (b.x1 < 0) return cov;
  const double sx = (kWarpGrid - 1) / std::max(1.0, static_cast<double>(b.x1 - b.x0));
  const double sy = (kWarpGrid - 1) / std::max(1.0, static_cast<double>(b.y1 - b.y0));
  // Inverse mapping, separable: the source column of each column and the
  // source row of each row.
  std::vector<double> fromX(static_cast<size_t>(cov.width)), fromY(static_cast<size_t>(cov.height));
  for (int x = 0; x < cov.width; ++x) fromX[x] = x - FieldAt(w.dx, (x - b.x0) * sx);
  for (int y = 0; y < cov.height; ++y) fromY[y] = y - FieldAt(w.dy, (y - b.y0) * sy);
  // The source coverage, zero outside the canvas.
  const auto in = [&](int x, int y) -> double {
    return x >= 0 && y >= 0 && x < cov.width && y < cov.height ? cov.v[static_cast<size_t>(y) * cov.width + x] : 0.0;
  };
  GlyphCoverage out = cov;
  for (int y = 0; y < cov.height; ++y) {
    const int iy = static_cast<int>(std::floor(fromY[y]));
    const double fy = fromY[y] - iy;
    for (int x = 0; x < cov.width; ++x) {
      const int ix = static_cast<int>(std::floor(fromX[x]));
      const double fx = fromX[x] - ix;
      const double v = (1 - fx) * (1 - fy) * in(ix, iy) + fx * (1 - fy) * in(ix + 1, iy) +
                       (1 - fx) * fy * in(ix, iy + 1) + fx * fy * in(ix + 1, iy + 1);
      out.v[static_cast<size_t>(y) * cov.width + x] = static_cast<float>(v);
    }
  }
  return out;
}

}  // namespace zokglyphs
