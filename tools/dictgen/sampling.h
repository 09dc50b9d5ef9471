// Training and validation samples of one category: its glyphs drawn from a
// set of faces at several pixel sizes, binarised at several thresholds with
// mild degradations (blur, edge noise, ±1° rotation, fixed seeds), each
// cropped to its tight ink box and described by the engine's own mesh and
// peripheral feature code.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tools/dictgen/category_set.h"
#include "tools/glyphs/glyphs.h"

namespace dictgen {

struct Variant {
    int threshold;
    int blurPasses;
    double edgeNoise;
    double rotationDeg;
};

struct SamplePlan {
    std::vector<int> sizes;
    std::vector<Variant> variants;  // applied to every size
};

SamplePlan TrainingPlan();
SamplePlan ValidationPlan();

struct Features {
    uint8_t mesh[49];
    uint8_t peri[64];
    int faceIndex;  // index into the renderer's face list
    int size;
    // The ink box in em-square coordinates of its line (the em square of
    // a horizontal line is the line band), for the size buckets.
    int left = 0, top = 0, width = 0, height = 0;
};

// Renders samples with one FreeType instance per face (one object per thread).
class SampleRenderer {
public:
    explicit SampleRenderer(const std::vector<zokglyphs::FontFace>& faces);
    // Calls `sink` for every sample of the category; returns the count.
    // `seed` makes the edge noise of this category reproducible.
    int Render(const CategorySource& source, const SamplePlan& plan, uint64_t seed,
               const std::function<void(const Features&)>& sink);
    // One drawing of the category with one face (no sample when it cannot
    // be drawn); the glyph is binarised with `variant`.
    bool RenderOne(const CategorySource& source, int faceIndex, int size, const Variant& variant, uint64_t seed,
                   zokglyphs::Glyph& glyph);
    size_t FaceCount() const { return renderers_.size(); }
    // The category as it stands in a vertical line: the font's vertical
    // alternate where it has one, else the upright glyph (a Text source is
    // set upright as a whole); binarised at the plain threshold.
    bool RenderVertical(const CategorySource& source, int faceIndex, int size, zokglyphs::Glyph& glyph);

private:
    zokglyphs::GlyphCoverage Draw(const CategorySource& source, int faceIndex, int size);
    std::vector<std::unique_ptr<zokglyphs::Renderer>> renderers_;
    std::vector<int16_t> runStore_;
    std::vector<int16_t*> runLines_;

public:
    // Features of a binarised glyph over its whole (tight) box.
    void FeaturesOf(const zokglyphs::Glyph& glyph, Features& out);
};

}  // namespace dictgen
