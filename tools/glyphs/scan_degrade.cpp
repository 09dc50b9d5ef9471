// The scanned-looking degradations (scan_degrade.h). The draw takes every
// parameter from one splitmix stream of the seed in a fixed order, so adding
// a caller never shifts another's values. Erosion is left out when it would
// take away more than kMaxErodedShare of the ink: a thin face at a small
// size would lose whole strokes, which no scanner does to a legible page.
// For the same reason the threshold never exceeds kMaxThresholdShare of the
// darkest coverage: a binariser follows the darkest ink of the page, and a
// hairline at 20 dots never reaches full coverage. Nor does a scanner wipe
// out a voicing mark or a dot: a small part of the drawing (at most
// kMaxMarkShare of the ink) of which the threshold, the erosion and the
// rough edges leave less than kMinMarkKept is drawn back as the plain
// threshold draws it. Without that, a semi-voiced kana at 24 dots often came
// out as its plain kana, and training on such samples pulled the voiced
// categories towards the plain ones.
#include "tools/glyphs/scan_degrade.h"

#include <algorithm>

#include "tools/glyphs/raster_ops.h"

namespace zokglyphs {
namespace {

constexpr int kThresholdLevels[] = {72, 100, 128, 156, 184};  // bold .. thin
constexpr double kMorphShare = 0.15;      // of draws for each of erosion and dilation
constexpr double kRoughShare = 0.5;       // of draws with edge roughness
constexpr double kMaxRoughness = 0.12;    // edge-dot flip probability
constexpr double kSpeckShare = 0.4;       // of draws with specks
constexpr double kMaxErodedShare = 0.6;   // of the ink an erosion may remove
constexpr double kMaxThresholdShare = 0.75;  // of the largest coverage
constexpr int kPlainThreshold = 128;         // coverage of the plain drawing's ink
constexpr double kMaxMarkShare = 0.25;       // of the ink: a part this small is a mark
constexpr double kMinMarkKept = 0.5;         // of a mark's plain dots a draw must keep

}  // namespace

ScanDegradation DrawScanDegradation(uint64_t seed) {
  SplitMix rng(seed * 0x2545F4914F6CDD1Dull + 0xD1B54A32D192ED03ull);
  ScanDegradation d;
  d.rotationDeg = (2.0 * rng.Uniform() - 1.0) * kScanMaxRotationDeg;
  d.blurPasses = static_cast<int>(rng.Next() % (kScanMaxBlurPasses + 1));
  d.threshold = kThresholdLevels[rng.Next() % std::size(kThresholdLevels)];
  const double m = rng.Uniform();
  d.morph = m < kMorphShare ? Morph::Erode : m < 2 * kMorphShare ? Morph::Dilate : Morph::None;
  const double r = rng.Uniform();
  d.roughness = rng.Uniform() < kRoughShare ? r * kMaxRoughness : 0.0;
  const uint64_t specks = 1 + rng.Next() % kScanMaxSpecks;
  d.specks = rng.Uniform() < kSpeckShare ? static_cast<int>(specks) : 0;
  d.seed = rng.Next();
  return d;
}

int DrawScanSize(uint64_t seed) {
  SplitMix rng(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
  return kScanMinPixelSize + static_cast<int>(rng.Next() % (kScanMaxPixelSize - kScanMinPixelSize + 1));
}

GlyphCoverage TrimToInk(const GlyphCoverage& cov, int margin) {
  if (!cov.ok || margin < 0) return cov;
  const InkBounds b = InkBox(cov);
  if (b.x1 < 0) return cov;
  GlyphCoverage out = cov;
  const int left = b.x0 - margin, top = b.y0 - margin;
  out.width = b.x1 - b.x0 + 1 + 2 * margin;
  out.height = b.y1 - b.y0 + 1 + 2 * margin;
  out.v.assign(static_cast<size_t>(out.width) * out.height, 0.0f);
  for (int y = 0; y < out.height; ++y) {
    const int sy = y + top;
    if (sy < 0 || sy >= cov.height) continue;
    for (int x = 0; x < out.width; ++x) {
      const int sx = x + left;
      if (sx >= 0 && sx < cov.width) out.v[static_cast<size_t>(y) * out.width + x] = cov.v[static_cast<size_t>(sy) * cov.width + sx];
    }
  }
  out.emLeft = cov.emLeft - left;
  out.emTop = cov.emTop - top;
  return out;
}

Glyph Degrade(const GlyphCoverage& whole, const ScanDegradation& d) {
  if (!whole.ok) return Glyph{};
  const GlyphCoverage cov = TrimToInk(whole, kScanTrimMargin);
  Coverage canvas(cov.width, cov.height);
  canvas.v = cov.v;
  const double rotation = std::clamp(d.rotationDeg, -kScanMaxRotationDeg, kScanMaxRotationDeg);
  if (rotation != 0.0) canvas = Rotate(canvas, rotation);
  auto capped = [](const Coverage& c, int threshold) {
    const float darkest = c.v.empty() ? 0.0f : *std::max_element(c.v.begin(), c.v.end());
    const int cap = std::max(1, static_cast<int>(kMaxThresholdShare * darkest));
    return std::clamp(threshold, 1, std::min(255, cap));
  };
  const Binary plain = Threshold(canvas, capped(canvas, kPlainThreshold));
  for (int i = 0; i < std::clamp(d.blurPasses, 0, kScanMaxBlurPasses); ++i) canvas = Blur(canvas);
  Binary bits = Threshold(canvas, capped(canvas, d.threshold));
  if (d.morph == Morph::Dilate) {
    bits = Dilate(bits);
  } else if (d.morph == Morph::Erode) {
    Binary eroded = Erode(bits);
    if (static_cast<double>(InkCount(eroded)) >= (1.0 - kMaxErodedShare) * static_cast<double>(InkCount(bits)))
      bits = std::move(eroded);
  }
  if (d.roughness > 0.0) AddEdgeNoise(bits, d.roughness, d.seed);
  RestoreLostParts(bits, plain, kMaxMarkShare, kMinMarkKept);
  AddSpecks(bits, std::clamp(d.specks, 0, kScanMaxSpecks), kScanSpeckMargin, d.seed);
  return CropToInk(bits, cov);
}

}  // namespace zokglyphs
