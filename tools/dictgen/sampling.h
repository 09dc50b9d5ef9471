// Training and validation samples of one category: its glyphs drawn from a
// set of faces at several pixel sizes, binarised at several thresholds with
// mild degradations (blur, edge noise, ±1° rotation, fixed seeds) and with
// scanned-looking ones (tools/glyphs/scan_degrade.h) and with design-like
// warps (tools/glyphs/shape_warp.h), each cropped to its
// tight ink box and described by the engine's own mesh and peripheral
// feature code.
//
// The Latin typefaces (latinOnly faces) draw only the categories with a
// Latin form; there they take half of the category's means, the Japanese
// faces the other half.
//
// Weighting: every weighting family of the faces (a design with all its
// weights) gets the same grid, sizes x variants; its faces share the sizes
// in turn (the turn shifted by the category's seed, so every face meets
// every size over the categories). A family of seven weights thus draws
// as many samples, and costs as many FreeType drawings, as a family of one
// face. Each sample carries its face's share of the family (FamilyWeights)
// divided by the face's samples, so the means stay balanced when a face
// lacks a glyph or draws more sizes than its siblings.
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
    int scannedPerSize = 0;         // scanned-looking draws per size, after the variants
    int warpedPerSize = 0;          // design-like warped draws per size, after those
};

SamplePlan TrainingPlan();
SamplePlan ValidationPlan();

struct Features {
    uint8_t mesh[49];
    uint8_t peri[64];
    int faceIndex;  // index into the renderer's face list
    int size;
    double weight = 1.0;   // share of the category's means
    bool scanned = false;  // a scanned-looking or warped draw: its box is not the design's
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
    // The plan's sizes and plain variants (no scanned draws, no weighting)
    // drawn with one face, for the size buckets; returns the count.
    int RenderPlain(const CategorySource& source, int faceIndex, const SamplePlan& plan,
                    const std::function<void(const Features&)>& sink);
    // One drawing of the category with one face (no sample when it cannot
    // be drawn); the glyph is binarised with `variant`.
    bool RenderOne(const CategorySource& source, int faceIndex, int size, const Variant& variant, uint64_t seed,
                   zokglyphs::Glyph& glyph);
    size_t FaceCount() const { return renderers_.size(); }
    // Share of the em square above the baseline in the drawings of `face`.
    double AscentShare(int face) const;
    // The face of the n-th validation sample: the families in turn, then
    // the faces of the family in turn.
    int ValidationFace(int n) const;
    // The share of the means each sample of `face` carries under `plan`
    // for the category `source` of `seed` (0 when the face does not draw it).
    double SampleWeight(const SamplePlan& plan, const CategorySource& source, int face, uint64_t seed) const;
    // Whether `face` draws `source`: a Latin typeface draws only the
    // categories with a Latin form.
    bool Draws(const CategorySource& source, int face) const;
    // The category as it stands in a vertical line: the font's vertical
    // alternate where it has one, else the upright glyph (a Text source is
    // set upright as a whole); binarised at the plain threshold.
    bool RenderVertical(const CategorySource& source, int faceIndex, int size, zokglyphs::Glyph& glyph);

private:
    zokglyphs::GlyphCoverage Draw(const CategorySource& source, int faceIndex, int size);
    // Whether `face` draws the size of `sizeIndex` for the category of `seed`.
    bool TakesSize(int face, int sizeIndex, uint64_t seed) const;
    std::vector<std::unique_ptr<zokglyphs::Renderer>> renderers_;
    std::vector<double> familyWeight_;    // per face, within its set (Japanese or Latin)
    std::vector<bool> latinOnly_;         // per face
    int latinFaces_ = 0;
    int japaneseFamilies_ = 0;            // the first families of familyFaces_
    std::vector<int> family_;             // per face: index of its family
    std::vector<int> familySize_;         // per face: faces in its family
    std::vector<int> rankInFamily_;       // per face
    std::vector<uint64_t> familySeed_;    // per face: from the family name
    std::vector<std::vector<int>> familyFaces_;
    std::vector<int16_t> runStore_;
    std::vector<int16_t*> runLines_;

public:
    // Features of a binarised glyph over its whole (tight) box.
    void FeaturesOf(const zokglyphs::Glyph& glyph, Features& out);
};

}  // namespace dictgen
