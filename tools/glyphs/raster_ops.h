// Square coverage and binary rasters with the operations the renderer
// applies between drawing and cropping (quarter turn, small rotation, blur,
// threshold, edge noise, one-dot erosion and dilation, specks, the parts
// given back, the crop to the ink box). Internal to zokglyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/glyphs/glyphs.h"

namespace zokglyphs {

template <typename T>
struct Raster {
  int width = 0, height = 0;
  std::vector<T> v;
  Raster() = default;
  Raster(int w, int h) : width(w), height(h), v(static_cast<size_t>(w) * h, T{}) {}
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  T At(int x, int y) const { return Inside(x, y) ? v[static_cast<size_t>(y) * width + x] : T{}; }
  void Set(int x, int y, T value) {
    if (Inside(x, y)) v[static_cast<size_t>(y) * width + x] = value;
  }
};
using Coverage = Raster<float>;   // 0..255
using Binary = Raster<uint8_t>;   // 0 / 1

// Quarter turn clockwise: a W x H raster becomes H x W.
Coverage TurnClockwise(const Coverage& in);
Coverage Rotate(const Coverage& in, double degreesClockwise);
Coverage Blur(const Coverage& in);
Binary Threshold(const Coverage& in, int threshold);
void AddEdgeNoise(Binary& bits, double probability, uint64_t seed);
// One dot off every ink edge (4-neighbourhood), or onto it.
Binary Erode(const Binary& in);
Binary Dilate(const Binary& in);
// Flips `count` dots drawn inside the ink box grown by `margin` (salt on the
// strokes, pepper beside them); nothing when there is no ink.
void AddSpecks(Binary& bits, int count, int margin, uint64_t seed);
// Gives back the small parts of a drawing that the degradation wiped out:
// every 8-connected part of `plain` holding at most `maxPartShare` of its
// ink, of which `bits` keeps fewer than `minKeptShare` of the dots, is
// drawn into `bits` as it stands in `plain` (same raster size).
void RestoreLostParts(Binary& bits, const Binary& plain, double maxPartShare, double minKeptShare);
size_t InkCount(const Binary& bits);
// The box of the ink: the dots set in `bits`, or the dots of any coverage
// in `coverage`'s canvas. Inclusive; x1 < 0 when there is no ink.
struct InkBounds {
  int x0, y0, x1, y1;
};
InkBounds InkBox(const Binary& bits);
InkBounds InkBox(const GlyphCoverage& coverage);
// The tight ink box of `bits` as a glyph, with its position relative to the
// em square of `coverage` and the coverage's advance and vertical flags.
Glyph CropToInk(const Binary& bits, const GlyphCoverage& coverage);

// splitmix64: a small deterministic generator.
struct SplitMix {
  uint64_t state;
  explicit SplitMix(uint64_t seed) : state(seed) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
};

}  // namespace zokglyphs
