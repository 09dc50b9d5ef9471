// The raster operations of the renderer: exact quarter turn, bilinear
// rotation about the canvas centre, 3x3 binomial blur, threshold, edge
// noise that flips dots on the ink boundary with a seeded generator,
// one-dot erosion and dilation, specks in and around the ink box, and the
// crop to the tight ink box.
#include "tools/glyphs/raster_ops.h"

#include <algorithm>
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
  const float* src = in.v.data();
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      // Inverse mapping: the source point that lands on (x, y).
      const double dx = x - cx, dy = y - cy;
      const double sx = c * dx + s * dy + cx;
      const double sy = -s * dx + c * dy + cy;
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      const double fx = sx - ix, fy = sy - iy;
      // The four neighbours read directly inside the raster, through At
      // (zero outside) on its border; the same sum either way.
      double v00, v10, v01, v11;
      if (ix >= 0 && iy >= 0 && ix + 1 < in.width && iy + 1 < in.height) {
        const float* p = src + static_cast<size_t>(iy) * in.width + ix;
        v00 = p[0];
        v10 = p[1];
        v01 = p[in.width];
        v11 = p[in.width + 1];
      } else {
        v00 = in.At(ix, iy);
        v10 = in.At(ix + 1, iy);
        v01 = in.At(ix, iy + 1);
        v11 = in.At(ix + 1, iy + 1);
      }
      const double v = (1 - fx) * (1 - fy) * v00 + fx * (1 - fy) * v10 + (1 - fx) * fy * v01 + fx * fy * v11;
      out.v[static_cast<size_t>(y) * in.width + x] = static_cast<float>(v);
    }
  }
  return out;
}

Coverage Blur(const Coverage& in) {
  static const float kWeights[3] = {1.0f, 2.0f, 1.0f};
  Coverage out(in.width, in.height);
  const float* src = in.v.data();
  for (int y = 0; y < in.height; ++y) {
    const bool innerRow = y >= 1 && y + 1 < in.height;
    for (int x = 0; x < in.width; ++x) {
      float sum = 0.0f;
      if (innerRow && x >= 1 && x + 1 < in.width) {
        // Inside: direct reads, in the order of the border case below.
        const float* p = src + static_cast<size_t>(y) * in.width + x;
        for (int j = -1; j <= 1; ++j) {
          const float* row = p + static_cast<ptrdiff_t>(j) * in.width;
          for (int i = -1; i <= 1; ++i) sum += kWeights[i + 1] * kWeights[j + 1] * row[i];
        }
      } else {
        for (int j = -1; j <= 1; ++j) {
          for (int i = -1; i <= 1; ++i) sum += kWeights[i + 1] * kWeights[j + 1] * in.At(x + i, y + j);
        }
      }
      out.v[static_cast<size_t>(y) * in.width + x] = sum / 16.0f;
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

namespace {

// A dot keeps its value unless a 4-neighbour holds `other`.
Binary Spread(const Binary& in, uint8_t other) {
  Binary out = in;
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      if (in.At(x, y) == other) continue;
      if (in.At(x - 1, y) == other || in.At(x + 1, y) == other || in.At(x, y - 1) == other ||
          in.At(x, y + 1) == other)
        out.Set(x, y, other);
    }
  }
  return out;
}

}  // namespace

Binary Erode(const Binary& in) { return Spread(in, 0); }

Binary Dilate(const Binary& in) { return Spread(in, 1); }

void AddSpecks(Binary& bits, int count, int margin, uint64_t seed) {
  if (count <= 0) return;
  const InkBounds b = InkBox(bits);
  if (b.x1 < 0) return;
  const int x0 = std::max(0, b.x0 - margin), x1 = std::min(bits.width - 1, b.x1 + margin);
  const int y0 = std::max(0, b.y0 - margin), y1 = std::min(bits.height - 1, b.y1 + margin);
  SplitMix rng(seed ^ 0x5BECC5ull);
  for (int k = 0; k < count; ++k) {
    const int x = x0 + static_cast<int>(rng.Next() % static_cast<uint64_t>(x1 - x0 + 1));
    const int y = y0 + static_cast<int>(rng.Next() % static_cast<uint64_t>(y1 - y0 + 1));
    bits.Set(x, y, bits.At(x, y) ? 0 : 1);
  }
}

void RestoreLostParts(Binary& bits, const Binary& plain, double maxPartShare, double minKeptShare) {
  if (bits.width != plain.width || bits.height != plain.height) return;
  const double total = static_cast<double>(InkCount(plain));
  if (total <= 0.0) return;
  // Each 8-connected part of the plain drawing, found by a flood from its
  // first dot in row order; `seen` marks the dots already taken.
  std::vector<uint8_t> seen(plain.v.size(), 0);
  std::vector<int> part, stack;
  for (int start = 0; start < static_cast<int>(plain.v.size()); ++start) {
    if (!plain.v[start] || seen[start]) continue;
    part.clear();
    stack.assign(1, start);
    seen[start] = 1;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      part.push_back(at);
      const int x = at % plain.width, y = at / plain.width;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (!plain.At(x + dx, y + dy)) continue;
          const int next = (y + dy) * plain.width + x + dx;
          if (seen[next]) continue;
          seen[next] = 1;
          stack.push_back(next);
        }
      }
    }
    if (static_cast<double>(part.size()) > maxPartShare * total) continue;
    size_t kept = 0;
    for (int at : part) kept += bits.v[at] != 0;
    if (static_cast<double>(kept) >= minKeptShare * static_cast<double>(part.size())) continue;
    for (int at : part) bits.v[at] = 1;
  }
}

namespace {

// The box of the dots of a width x height canvas for which `ink(x, y)` holds.
template <typename IsInk>
InkBounds BoxOf(int width, int height, IsInk ink) {
  InkBounds b{width, height, -1, -1};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!ink(x, y)) continue;
      b.x0 = std::min(b.x0, x);
      b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y);
      b.y1 = std::max(b.y1, y);
    }
  }
  return b;
}

}  // namespace

InkBounds InkBox(const Binary& bits) {
  return BoxOf(bits.width, bits.height, [&](int x, int y) { return bits.At(x, y) != 0; });
}

InkBounds InkBox(const GlyphCoverage& cov) {
  return BoxOf(cov.width, cov.height,
               [&](int x, int y) { return cov.v[static_cast<size_t>(y) * cov.width + x] > 0.0f; });
}

size_t InkCount(const Binary& bits) {
  return static_cast<size_t>(std::count(bits.v.begin(), bits.v.end(), uint8_t{1}));
}

Glyph CropToInk(const Binary& bits, const GlyphCoverage& cov) {
  Glyph out;
  out.advance = cov.advance;
  out.verticalAlternate = cov.verticalAlternate;
  out.turned = cov.turned;
  const InkBounds b = InkBox(bits);
  if (b.x1 < 0) return out;
  out.hasInk = true;
  out.width = b.x1 - b.x0 + 1;
  out.height = b.y1 - b.y0 + 1;
  out.left = b.x0 - cov.emLeft;
  out.top = b.y0 - cov.emTop;
  out.dots.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.dots[static_cast<size_t>(y) * out.width + x] = bits.At(b.x0 + x, b.y0 + y);
    }
  }
  return out;
}

}  // namespace zokglyphs
