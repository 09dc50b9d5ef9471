// Square coverage and binary rasters with the operations the renderer
// applies between drawing and cropping (quarter turn, small rotation, blur,
// threshold, edge noise). Internal to zokglyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zokglyphs {

struct Coverage {
  int size = 0;
  std::vector<float> v;  // 0..255
  explicit Coverage(int n) : size(n), v(static_cast<size_t>(n) * n, 0.0f) {}
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size; }
  float At(int x, int y) const { return Inside(x, y) ? v[static_cast<size_t>(y) * size + x] : 0.0f; }
  void Set(int x, int y, float value) {
    if (Inside(x, y)) v[static_cast<size_t>(y) * size + x] = value;
  }
};

struct Binary {
  int size = 0;
  std::vector<uint8_t> v;
  explicit Binary(int n) : size(n), v(static_cast<size_t>(n) * n, 0) {}
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size; }
  uint8_t At(int x, int y) const { return Inside(x, y) ? v[static_cast<size_t>(y) * size + x] : 0; }
  void Set(int x, int y, uint8_t value) {
    if (Inside(x, y)) v[static_cast<size_t>(y) * size + x] = value;
  }
};

Coverage TurnClockwise(const Coverage& in);
Coverage Rotate(const Coverage& in, double degreesClockwise);
Coverage Blur(const Coverage& in);
Binary Threshold(const Coverage& in, int threshold);
void AddEdgeNoise(Binary& bits, double probability, uint64_t seed);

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
