// Training samples of the chain dictionary: every category drawn in every
// training face at a few sizes with mild degradations, each turned into the
// engine's own directional feature (raised to the power 0.5).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/chaingen/categories.h"
#include "tools/glyphs/glyphs.h"

namespace chaingen {

constexpr int kFeatureSize = 392;

struct SampleOptions {
    std::vector<int> pixelSizes = {28, 44};
    int threads = 4;
};

// samples[c]: the features of category c, kFeatureSize floats each.
struct SampleSet {
    std::vector<std::vector<float>> samples;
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

SampleSet RenderSamples(const std::vector<Category>& categories, const std::vector<zokglyphs::FontFace>& faces,
                        const SampleOptions& options);

}  // namespace chaingen
