// The raster operations of the renderer: exact quarter turn, bilinear
// rotation about the canvas centre, 3x3 binomial blur, threshold, and edge
// noise that flips dots on the ink boundary with a seeded generator.
#include "tools/glyphs/raster_ops.h"

#include <cmath>

namespace zokglyphs {

Coverage TurnClockwise(const Coverage& in) {
  Coverage out(in.height, in.width);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) out.Set(x, y, in.At(y, in.height - 1 - x));
  }
  return out;
}

Coverage Rotate(const Coverage& in, double degreesClockwise) {
  constexpr double kPi = 3.14159265358979323846;
  Coverage out(in.width, in.height);
  const double a = degreesClockwise * kPi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = (in.width - 1) / 2.0, cy = (in.height - 1) / 2.0;
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      // Inverse mapping: the source point that lands on (x, y).
      const double dx = x - cx, dy = y - cy;
      const double sx = c * dx + s * dy + cx;
      const double sy = -s * dx + c * dy + cy;
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      const double fx = sx - ix, fy = sy - iy;
      const double v = (1 - fx) * (1 - fy) * in.At(ix, iy) + fx * (1 - fy) * in.At(ix + 1, iy) +
                       (1 - fx) * fy * in.At(ix, iy + 1) + fx * fy * in.At(ix + 1, iy + 1);
      out.Set(x, y, static_cast<float>(v));
    }
  }
  return out;
}

Coverage Blur(const Coverage& in) {
  static const float kWeights[3] = {1.0f, 2.0f, 1.0f};
  Coverage out(in.width, in.height);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      float sum = 0.0f;
      for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) sum += kWeights[i + 1] * kWeights[j + 1] * in.At(x + i, y + j);
      }
      out.Set(x, y, sum / 16.0f);
    }
  }
  return out;
}

Binary Threshold(const Coverage& in, int threshold) {
  Binary out(in.width, in.height);
  for (size_t i = 0; i < in.v.size(); ++i) out.v[i] = in.v[i] >= threshold ? 1 : 0;
  return out;
}

void AddEdgeNoise(Binary& bits, double probability, uint64_t seed) {
  SplitMix rng(seed);
  const Binary before = bits;
  for (int y = 0; y < bits.height; ++y) {
    for (int x = 0; x < bits.width; ++x) {
      const uint8_t v = before.At(x, y);
      const bool edge = before.At(x - 1, y) != v || before.At(x + 1, y) != v ||
                        before.At(x, y - 1) != v || before.At(x, y + 1) != v;
      // Draw for every dot so that the sequence does not depend on the image.
      const double u = rng.Uniform();
      if (edge && u < probability) bits.Set(x, y, v ? 0 : 1);
    }
  }
}

}  // namespace zokglyphs
