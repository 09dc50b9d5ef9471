// Rendering the training samples in parallel: each worker owns one renderer
// per face and takes every T-th category; each category's samples depend
// only on the category (its index, the faces and fixed seeds), so the result
// does not depend on the threads. Every family draws a category the same
// number of times, its faces taking turns, and each drawing gives one clean
// sample and one with a degradation picked in turn from a fixed table.
#include "tools/chaingen/samples.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "kanji/char/chain/chain_dic_feature.h"
#include "tools/chaingen/weighting.h"

namespace chaingen {
namespace {

constexpr int kMargin = 2;

struct Variant {
    int threshold;
    int blur;
    double rotation;
    double noise;
};
// The clean drawing first, then what a scanner or copier does: bolder and
// thinner strokes (blur, then a low or high threshold), ragged edges, a
// small tilt either way.
constexpr Variant kVariants[] = {
    {128, 0, 0.0, 0.0},  {96, 1, 0.0, 0.0},  {168, 1, 0.0, 0.0},   {72, 0, 0.8, 0.0},  {184, 0, -0.8, 0.0},
    {128, 0, 1.5, 0.05}, {110, 1, -1.5, 0.03}, {150, 0, 0.0, 0.08},
};
constexpr int kVariantCount = static_cast<int>(sizeof kVariants / sizeof kVariants[0]);

// The degraded variant of drawing j of category c by family f.
int DegradedVariant(size_t c, int family, int j) {
    return 1 + static_cast<int>((c * 5 + static_cast<size_t>(family) * 3 + static_cast<size_t>(j)) %
                                (kVariantCount - 1));
}

struct FaceGroups {
    std::vector<int> familyOfFace;
    std::vector<std::vector<int>> facesOfFamily;
};

FaceGroups GroupFaces(const std::vector<zokglyphs::FontFace>& faces) {
    FaceGroups g;
    g.familyOfFace = FamilyIndexOfFaces(faces);
    for (size_t f = 0; f < faces.size(); ++f) {
        const int fam = g.familyOfFace[f];
        if (static_cast<int>(g.facesOfFamily.size()) <= fam) g.facesOfFamily.resize(fam + 1);
        g.facesOfFamily[fam].push_back(static_cast<int>(f));
    }
    return g;
}

void RenderCategory(size_t c, const Category& cat, std::vector<std::unique_ptr<zokglyphs::Renderer>>& renderers,
                    const FaceGroups& groups, const SampleOptions& options, std::vector<float>& out,
                    std::vector<float>& weights) {
    double feature[kFeatureSize];
    std::vector<int> familyOfSample;
    for (size_t fam = 0; fam < groups.facesOfFamily.size(); ++fam) {
        const std::vector<int>& members = groups.facesOfFamily[fam];
        const std::vector<Drawing> drawings = DrawingsOf(c, members, options);
        for (size_t j = 0; j < drawings.size(); ++j) {
            // The face in turn, or the next of the family that has the glyph.
            zokglyphs::Renderer* r = nullptr;
            int face = -1;
            const auto first = std::find(members.begin(), members.end(), drawings[j].face) - members.begin();
            for (size_t t = 0; t < members.size() && !r; ++t) {
                const int candidate = members[(first + t) % members.size()];
                zokglyphs::Renderer* rc = renderers[candidate].get();
                if (rc && rc->HasGlyph(cat.unicode)) {
                    r = rc;
                    face = candidate;
                }
            }
            if (!r) continue;
            const zokglyphs::GlyphCoverage cov = r->Draw(cat.unicode, drawings[j].pixelSize, cat.vertical);
            if (!cov.ok) continue;
            const int picks[2] = {0, DegradedVariant(c, static_cast<int>(fam), static_cast<int>(j))};
            for (int v : picks) {
                zokglyphs::RenderOptions ro;
                ro.threshold = kVariants[v].threshold;
                ro.blurPasses = kVariants[v].blur;
                ro.rotationDeg = kVariants[v].rotation;
                ro.edgeNoise = kVariants[v].noise;
                ro.seed = (static_cast<uint64_t>(cat.code) << 20) ^ (static_cast<uint64_t>(face) << 12) ^
                          (static_cast<uint64_t>(drawings[j].pixelSize) << 4) ^ static_cast<uint64_t>(v);
                const zokglyphs::Glyph g = zokglyphs::Renderer::Finish(cov, ro);
                if (!g.hasInk) continue;
                GlyphImage img = ToImage(g, kMargin);
                ZOK_IMAGE zi{img.rows.data(), static_cast<int16_t>(img.width), static_cast<int16_t>(img.height),
                             static_cast<int16_t>(img.bytesPerRow)};
                if (GetDirFeat(feature, &zi, img.inkX, img.inkY, img.inkW, img.inkH) != 0) continue;
                for (double x : feature) out.push_back(static_cast<float>(std::sqrt(std::max(x, 0.0))));
                familyOfSample.push_back(static_cast<int>(fam));
            }
        }
    }
    weights = FamilyWeights(familyOfSample);
}

}  // namespace

std::vector<Drawing> DrawingsOf(size_t c, const std::vector<int>& familyFaces, const SampleOptions& options) {
    std::vector<Drawing> out;
    const int sizes = static_cast<int>(options.pixelSizes.size());
    if (familyFaces.empty() || sizes == 0 || options.drawsPerFamily <= 0) return out;
    const int draws = options.drawsPerFamily;
    const int stride = std::max(1, sizes / draws);
    for (int j = 0; j < draws; ++j) {
        const int index = std::min(sizes - 1, j * stride + static_cast<int>((c + j) % stride));
        const int face = familyFaces[(c + static_cast<size_t>(j)) % familyFaces.size()];
        out.push_back(Drawing{face, options.pixelSizes[index]});
    }
    return out;
}

GlyphImage ToImage(const zokglyphs::Glyph& glyph, int margin) {
    GlyphImage img;
    img.width = glyph.width + 2 * margin;
    img.height = glyph.height + 2 * margin;
    img.bytesPerRow = ((img.width + 15) / 16) * 2;
    img.rows.assign(static_cast<size_t>(img.bytesPerRow) * img.height, 0);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.At(x, y)) {
                const int px = x + margin, py = y + margin;
                img.rows[static_cast<size_t>(py) * img.bytesPerRow + px / 8] |= static_cast<uint8_t>(0x80 >> (px % 8));
            }
    img.inkX = margin;
    img.inkY = margin;
    img.inkW = glyph.width;
    img.inkH = glyph.height;
    return img;
}

SampleSet RenderSamples(const std::vector<Category>& categories, const std::vector<zokglyphs::FontFace>& faces,
                        const SampleOptions& options) {
    SampleSet set;
    set.samples.resize(categories.size());
    set.weights.resize(categories.size());
    const FaceGroups groups = GroupFaces(faces);
    const int threads = std::max(1, options.threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::vector<std::unique_ptr<zokglyphs::Renderer>> renderers;
            for (const auto& face : faces) {
                auto r = std::make_unique<zokglyphs::Renderer>();
                renderers.push_back(r->Open(face) ? std::move(r) : nullptr);
            }
            for (size_t c = t; c < categories.size(); c += threads)
                RenderCategory(c, categories[c], renderers, groups, options, set.samples[c], set.weights[c]);
        });
    }
    for (auto& w : workers) w.join();
    return set;
}

}  // namespace chaingen
