// Training samples of the chain dictionary: every category drawn by every
// family of training faces at sizes from 20 to 64 dots, clean and with a
// scanned-looking degradation, each turned into the engine's own directional
// feature (raised to the power 0.5) and weighted by its family's share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/chaingen/categories.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/scan_degrade.h"

namespace chaingen {

constexpr int kFeatureSize = 392;

struct SampleOptions {
    // Em sizes in dots; each family draws every category at `drawsPerFamily`
    // of them (alternating between neighbouring sizes from one category to
    // the next), one clean and `degradedPerDrawing` degraded samples each.
    std::vector<int> pixelSizes = {zokglyphs::kScanMinPixelSize, 24, 28, 32, 40, 48, 56, zokglyphs::kScanMaxPixelSize};
    int drawsPerFamily = 4;
    int degradedPerDrawing = 2;
    int threads = 4;
};

// samples[c]: the features of category c, kFeatureSize floats each;
// weights[c]: one family weight per sample (SampleWeights).
struct SampleSet {
    std::vector<std::vector<float>> samples;
    std::vector<std::vector<float>> weights;
    int Count(size_t c) const { return static_cast<int>(samples[c].size() / kFeatureSize); }
};

// A 1-bit image of a glyph with a margin, in the engine's layout, and the
// ink rectangle inside it.
struct GlyphImage {
    std::vector<uint8_t> rows;
    int width = 0, height = 0, bytesPerRow = 0;
    int inkX = 0, inkY = 0, inkW = 0, inkH = 0;
};
GlyphImage ToImage(const zokglyphs::Glyph& glyph, int margin);

// Which face of a family draws which of a category's drawings, and at which
// size: drawing j of category index c by a family whose faces are
// `familyFaces` (indices into the face list, in order).
struct Drawing {
    int face;
    int pixelSize;
};
std::vector<Drawing> DrawingsOf(size_t c, const std::vector<int>& familyFaces, const SampleOptions& options);

SampleSet RenderSamples(const std::vector<Category>& categories, const std::vector<zokglyphs::FontFace>& faces,
                        const SampleOptions& options);

}  // namespace chaingen
