// Sample rendering for the generator and the bench. A category is drawn
// once per face and size (FreeType), then binarised once per variant, so
// the cost is dominated by the cheap threshold and feature steps.
#include "tools/dictgen/sampling.h"

#include <algorithm>
#include <stdexcept>

#include "kanji/char/features/feature_core.h"
#include "tools/glyphs/scan_degrade.h"
#include "tools/glyphs/shape_warp.h"

namespace dictgen {

namespace {

// A Latin category's share of its means that the Japanese faces keep; the
// Latin typefaces take the rest.
constexpr double kJapaneseShareOfLatin = 0.5;

// A name's FNV-1a hash: the seed of a family's scanned draws, so that they
// do not move when another design is left out.
uint64_t NameSeed(const std::string& name) {
    uint64_t h = 0xCBF29CE484222325ull;
    // The cast to unsigned char keeps the hash independent of whether plain char is signed, and
    // the product wraps modulo 2^64. Changing either step moves the scanned and warped draws of
    // every family.
    for (unsigned char c : name) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

// The renderer's options of one plain variant, drawn with the seed.
zokglyphs::RenderOptions OptionsOf(const Variant& var, uint64_t seed) {
    zokglyphs::RenderOptions opt;
    opt.threshold = var.threshold;
    opt.blurPasses = var.blurPasses;
    opt.edgeNoise = var.edgeNoise;
    opt.rotationDeg = var.rotationDeg;
    opt.seed = seed;
    return opt;
}
}  // namespace

// Each size gets 8 plain, 4 scanned and 4 warped draws, 16 in all, so a family yields at most 8 x
// 16 = 128 samples of a category. A variant's fields are threshold, blur passes, edge noise and
// rotation in degrees.
SamplePlan TrainingPlan() {
    SamplePlan p;
    p.sizes = {20, 24, 28, 32, 40, 48, 56, 64};
    p.variants = {
        {128, 0, 0.0, 0.0},  {72, 0, 0.0, 0.0},   {184, 0, 0.0, 0.0},  {128, 1, 0.0, 0.0},
        {100, 0, 0.08, 0.0}, {128, 0, 0.0, 1.0},  {150, 0, 0.0, -1.0}, {110, 1, 0.05, 0.5},
    };
    p.scannedPerSize = 4;
    p.warpedPerSize = 4;
    return p;
}

// The scanned and warped counts keep their default of 0, which leaves one plain draw per size.
// Size 26 does not occur in the training plan.
SamplePlan ValidationPlan() {
    SamplePlan p;
    p.sizes = {20, 26, 32, 40};
    p.variants = {{128, 0, 0.0, 0.0}};
    return p;
}

// Fills the per-face vectors in the order of `faces`, so one face index is valid in all of them. A
// face that cannot be opened ends the construction with an exception.
SampleRenderer::SampleRenderer(const std::vector<zokglyphs::FontFace>& faces)
    : runStore_(static_cast<size_t>(charfeat::kRunSide) * charfeat::kRunSide), runLines_(charfeat::kRunSide) {
    // The rows point into runStore_, so that vector must not be resized after this loop.
    for (int i = 0; i < charfeat::kRunSide; ++i) runLines_[i] = runStore_.data() + static_cast<size_t>(i) * charfeat::kRunSide;
    for (const auto& f : faces) {
        auto r = std::make_unique<zokglyphs::Renderer>();
        if (!r->Open(f)) throw std::runtime_error(r->Error());
        renderers_.push_back(std::move(r));
    }
    // The Japanese faces and the Latin typefaces are weighed apart: each
    // set's families share that set's part of a category's means.
    std::vector<zokglyphs::FontFace> japanese, latin;
    for (const auto& f : faces) (f.latinOnly ? latin : japanese).push_back(f);
    const std::vector<double> japaneseWeight = zokglyphs::FamilyWeights(japanese);
    const std::vector<double> latinWeight = zokglyphs::FamilyWeights(latin);
    // The two lists kept the order of `faces`, so one cursor per list pairs each face with its own
    // weight.
    size_t nextJapanese = 0, nextLatin = 0;
    for (const auto& f : faces) {
        latinOnly_.push_back(f.latinOnly);
        familyWeight_.push_back(f.latinOnly ? latinWeight[nextLatin++] : japaneseWeight[nextJapanese++]);
    }
    std::vector<std::string> names;
    for (const auto& f : faces) {
        const auto it = std::find(names.begin(), names.end(), f.weightFamily);
        // For a new name `it` is names.end(), which gives the index the name receives when it is
        // pushed below. Names and familyFaces_ grow together and share that index.
        family_.push_back(static_cast<int>(it - names.begin()));
        if (it == names.end()) {
            names.push_back(f.weightFamily);
            familyFaces_.emplace_back();
            // Only the count is kept, and ValidationFace takes families 0 to japaneseFamilies_ - 1
            // as the Japanese ones. The caller therefore has to list the Japanese faces before the
            // Latin ones.
            if (!f.latinOnly) ++japaneseFamilies_;
        }
        // The rank is read before the face joins the list, so the first face of a family has rank
        // 0.
        rankInFamily_.push_back(static_cast<int>(familyFaces_[family_.back()].size()));
        familyFaces_[family_.back()].push_back(static_cast<int>(family_.size()) - 1);
        familySeed_.push_back(NameSeed(f.weightFamily));
    }
    latinFaces_ = static_cast<int>(latin.size());
    // Needs a second pass, since a family's size is known only after the last face has been
    // entered.
    for (size_t i = 0; i < faces.size(); ++i) familySize_.push_back(static_cast<int>(familyFaces_[family_[i]].size()));
}

// Gives each size index to exactly one face of a family. With 3 faces and seed 4, index 0 goes to
// rank 4 % 3 = 1, index 1 to rank 2 and index 2 to rank 0. In a family with more faces than the
// plan has sizes, some faces get no size for this category.
bool SampleRenderer::TakesSize(int face, int sizeIndex, uint64_t seed) const {
    return static_cast<int>((static_cast<uint64_t>(sizeIndex) + seed) % familySize_[face]) == rankInFamily_[face];
}

double SampleRenderer::AscentShare(int face) const { return renderers_[face]->AscentShare(); }

// Looks only at the kind of face and the Latin form. Whether the font really holds the glyphs is
// found out later, in Draw.
bool SampleRenderer::Draws(const CategorySource& source, int face) const {
    return !latinOnly_[face] || !source.latinText.empty();
}

// Divides the face's weight by its planned draws. In a family of two under the training plan with
// seed 0, rank 0 takes 4 of the 8 sizes, so cells = 4 x 16 = 64 and each sample carries 1/64 of
// the face's weight. The seed must be the one given to Render, or the sizes counted here are not
// the ones drawn.
double SampleRenderer::SampleWeight(const SamplePlan& plan, const CategorySource& source, int face,
                                    uint64_t seed) const {
    if (!Draws(source, face)) return 0.0;
    const int variants = static_cast<int>(plan.variants.size()) + plan.scannedPerSize + plan.warpedPerSize;
    int cells = 0;
    for (size_t si = 0; si < plan.sizes.size(); ++si) cells += TakesSize(face, static_cast<int>(si), seed) ? variants : 0;
    // Reached when the face's turn falls on none of the sizes; it also keeps the division below
    // from dividing by zero.
    if (cells == 0) return 0.0;
    double share = 1.0;
    // Without any Latin typeface loaded, the Japanese faces keep the full share of a Latin
    // category.
    if (!source.latinText.empty() && latinFaces_ > 0)
        share = latinOnly_[face] ? 1.0 - kJapaneseShareOfLatin : kJapaneseShareOfLatin;
    return familyWeight_[face] * share / cells;
}

int SampleRenderer::ValidationFace(int n) const {
    if (japaneseFamilies_ == 0 || n < 0) return 0;
    // The Japanese families come first; the Latin typefaces draw too few
    // categories to take turns.
    const int families = japaneseFamilies_;
    // With families of 2 faces and 1 face, n = 0, 1, 2, 3 picks family 0 face 0, family 1 face 0,
    // family 0 face 1, family 1 face 0, and n = 4 starts over.
    const std::vector<int>& members = familyFaces_[n % families];
    return members[(n / families) % members.size()];
}

// Returns an empty coverage when the face cannot draw the category; callers test `ok` before they
// use it.
zokglyphs::GlyphCoverage SampleRenderer::Draw(const CategorySource& source, int faceIndex, int size) {
    zokglyphs::Renderer& r = *renderers_[faceIndex];
    // A Latin typeface ignores the source's kind and text, and draws only the first character of
    // the Latin form.
    if (latinOnly_[faceIndex]) {
        if (source.latinText.empty() || !r.HasGlyph(source.latinText[0])) return {};
        return r.Draw(source.latinText[0], size, false);
    }
    // One missing character rejects the whole text, so no partial drawing gets into the samples.
    // An empty text is rejected too, which makes text[0] valid in the cases below.
    auto all = [&](const std::u32string& text) {
        if (text.empty()) return false;
        for (char32_t c : text)
            if (!r.HasGlyph(c)) return false;
        return true;
    };
    switch (source.kind) {
        case SourceKind::Glyph:
            if (all(source.text)) return source.text.size() == 1 ? r.Draw(source.text[0], size, false)
                                                                 : r.DrawText(source.text, size);
            // The fallback is tried only for this kind, and only when the face lacks part of the
            // main text.
            if (all(source.fallback)) return r.DrawText(source.fallback, size);
            return {};
        case SourceKind::Text:
            return all(source.text) ? r.DrawText(source.text, size) : zokglyphs::GlyphCoverage{};
        case SourceKind::Vertical:
            return all(source.text) ? r.Draw(source.text[0], size, true) : zokglyphs::GlyphCoverage{};
        case SourceKind::None:
            break;
    }
    return {};
}

// Packs the glyph into the one-bit rows that the feature code reads. The glyph must have ink,
// because the inclusive corners passed below are width - 1 and height - 1; callers skip glyphs
// without it.
void SampleRenderer::FeaturesOf(const zokglyphs::Glyph& g, Features& out) {
    // Rows are padded to whole 16-bit words: a width of 20 gives (35 / 16) x 2 = 4 bytes.
    const int bytesPerRow = ((g.width + 15) / 16) * 2;
    std::vector<uint8_t> bits(static_cast<size_t>(bytesPerRow) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of its row.
            if (g.At(x, y)) bits[static_cast<size_t>(y) * bytesPerRow + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
    }
    const charfeat::BitImage image{bits.data(), bytesPerRow, g.width, g.height};
    out.left = g.left;
    out.top = g.top;
    out.width = g.width;
    out.height = g.height;
    charfeat::MeshFeature(image, 0, 0, g.width - 1, g.height - 1, out.mesh);
    // The run rows are working space owned by the renderer, so two threads must not call this on
    // the same object.
    charfeat::PeriFeature(image, 0, 0, g.width - 1, g.height - 1, runLines_.data(), out.peri);
}

bool SampleRenderer::RenderOne(const CategorySource& source, int faceIndex, int size, const Variant& v, uint64_t seed,
                               zokglyphs::Glyph& glyph) {
    // The coverage is used untrimmed here, unlike in Render and RenderPlain. The face index is not
    // checked and must be below FaceCount().
    const zokglyphs::GlyphCoverage cov = Draw(source, faceIndex, size);
    if (!cov.ok) return false;
    zokglyphs::RenderOptions opt;
    opt.threshold = v.threshold;
    opt.blurPasses = v.blurPasses;
    opt.edgeNoise = v.edgeNoise;
    opt.rotationDeg = v.rotationDeg;
    opt.seed = seed;
    glyph = zokglyphs::Renderer::Finish(cov, opt);
    return glyph.hasInk;
}

bool SampleRenderer::RenderVertical(const CategorySource& source, int faceIndex, int size, zokglyphs::Glyph& glyph) {
    zokglyphs::GlyphCoverage cov;
    zokglyphs::Renderer& r = *renderers_[faceIndex];
    // Only a single character the face holds can ask for a vertical form. Longer texts and
    // fallbacks go through Draw.
    if ((source.kind == SourceKind::Glyph || source.kind == SourceKind::Vertical) && source.text.size() == 1 &&
        r.HasGlyph(source.text[0])) {
        cov = r.Draw(source.text[0], size, true);
        // No vertical alternate: the character stands upright in the column.
        if (cov.ok && cov.turned) cov = r.Draw(source.text[0], size, false);
    } else {
        cov = Draw(source, faceIndex, size);
    }
    if (!cov.ok) return false;
    zokglyphs::RenderOptions opt;
    glyph = zokglyphs::Renderer::Finish(cov, opt);
    return glyph.hasInk;
}

// Draws all the sizes with the one face, without the turn-taking of TakesSize. The samples keep
// the default weight of 1 and are not marked as scanned. An index out of range yields 0 samples.
int SampleRenderer::RenderPlain(const CategorySource& source, int faceIndex, const SamplePlan& plan,
                                const std::function<void(const Features&)>& sink) {
    if (faceIndex < 0 || faceIndex >= static_cast<int>(renderers_.size())) return 0;
    int count = 0;
    for (int size : plan.sizes) {
        // One drawing serves all the variants of this size; only the binarising is repeated.
        const zokglyphs::GlyphCoverage cov = zokglyphs::TrimToInk(Draw(source, faceIndex, size), zokglyphs::kScanTrimMargin);
        if (!cov.ok) continue;
        for (size_t v = 0; v < plan.variants.size(); ++v) {
            const Variant& var = plan.variants[v];
            // The category has no part in this seed. Face 2, size 24, variant 4 gives 15838 + 3144
            // + 4 = 18986.
            const uint64_t variantSeed = static_cast<uint64_t>(faceIndex) * 7919ull + static_cast<uint64_t>(size) * 131ull + v;
            const zokglyphs::Glyph g = zokglyphs::Renderer::Finish(cov, OptionsOf(var, variantSeed));
            if (!g.hasInk) continue;
            Features feat;
            FeaturesOf(g, feat);
            feat.faceIndex = faceIndex;
            feat.size = size;
            sink(feat);
            ++count;
        }
    }
    return count;
}

// Calls `sink` synchronously, by face, then size, then draw. The same seed, plan and face list
// give the same seeds for the draws. The count can fall short of the plan, since missing glyphs
// and blank results are skipped.
int SampleRenderer::Render(const CategorySource& source, const SamplePlan& plan, uint64_t seed,
                           const std::function<void(const Features&)>& sink) {
    int count = 0;
    const int plain = static_cast<int>(plan.variants.size());
    // Draw numbers run through the three kinds in order: under the training plan 0-7 are plain,
    // 8-11 scanned and 12-15 warped.
    const int unwarped = plain + plan.scannedPerSize;
    const int variants = unwarped + plan.warpedPerSize;
    for (size_t f = 0; f < renderers_.size(); ++f) {
        const int face = static_cast<int>(f);
        if (!Draws(source, face)) continue;
        const double weight = SampleWeight(plan, source, face, seed);
        for (size_t si = 0; si < plan.sizes.size(); ++si) {
            const int size = plan.sizes[si];
            if (!TakesSize(face, static_cast<int>(si), seed)) continue;
            // Every step works on the drawing, not on the whole canvas.
            const zokglyphs::GlyphCoverage cov = zokglyphs::TrimToInk(Draw(source, face, size), zokglyphs::kScanTrimMargin);
            if (!cov.ok) continue;
            for (int v = 0; v < variants; ++v) {
                zokglyphs::Glyph g;
                if (v < plain) {
                    const Variant& var = plan.variants[v];
                    const uint64_t variantSeed = seed * 1000003ull + f * 7919ull + static_cast<uint64_t>(size) * 131ull + v;
                    g = zokglyphs::Renderer::Finish(cov, OptionsOf(var, variantSeed));
                } else {
                    // Uses the family's seed instead of the face index, so the draw does not
                    // depend on the face's place in the list. Faces of one family do not repeat
                    // each other's draws, because each size goes to only one of them. The size
                    // sits in bits 40 and up and the draw number in the lowest bits, so the two do
                    // not overlap.
                    const uint64_t drawSeed = (seed * 0x9E3779B97F4A7C15ull) ^ familySeed_[f] ^
                                              (static_cast<uint64_t>(size) << 40) ^ static_cast<uint64_t>(v);
                    if (v < unwarped) {
                        g = zokglyphs::Degrade(cov, zokglyphs::DrawScanDegradation(drawSeed));
                    } else {
                        // Warped draws alternate between the plain threshold
                        // and a scanned-looking one.
                        const zokglyphs::GlyphCoverage warped =
                            zokglyphs::Warp(cov, zokglyphs::DrawShapeWarp(drawSeed, size));
                        // Under the training plan draws 12 and 14 take the default options, 13 and
                        // 15 the scanned look.
                        g = (v - unwarped) % 2 == 0
                                ? zokglyphs::Renderer::Finish(warped, zokglyphs::RenderOptions{})
                                : zokglyphs::Degrade(warped, zokglyphs::DrawScanDegradation(drawSeed));
                    }
                }
                // Binarising can leave nothing of a drawing, and a glyph without ink has no box to
                // measure.
                if (!g.hasInk) continue;
                Features feat;
                FeaturesOf(g, feat);
                feat.faceIndex = face;
                feat.size = size;
                feat.weight = weight;
                feat.scanned = v >= plain;
                sink(feat);
                ++count;
            }
        }
    }
    return count;
}

}  // namespace dictgen
