// Rendering the training samples in parallel: each worker owns one renderer
// per face and takes every T-th category; each category's samples depend
// only on the category, so the result does not depend on the threads.
#include "tools/chaingen/samples.h"

#include <cmath>
#include <memory>
#include <thread>

#include "kanji/char/chain/chain_dic_feature.h"

namespace chaingen {
namespace {

constexpr int kMargin = 2;

struct Variant {
    int threshold;
    int blur;
    double rotation;
    double noise;
};
// Plain, bolder and tilted, thinner with ragged edges.
constexpr Variant kVariants[] = {{128, 0, 0.0, 0.0}, {96, 1, 1.2, 0.0}, {168, 0, -1.2, 0.04}};

void RenderCategory(const Category& cat, std::vector<std::unique_ptr<zokglyphs::Renderer>>& renderers,
                    const SampleOptions& options, std::vector<float>& out) {
    double feature[kFeatureSize];
    for (size_t f = 0; f < renderers.size(); ++f) {
        zokglyphs::Renderer* r = renderers[f].get();
        if (!r || !r->HasGlyph(cat.unicode)) continue;
        for (size_t s = 0; s < options.pixelSizes.size(); ++s) {
            const zokglyphs::GlyphCoverage cov = r->Draw(cat.unicode, options.pixelSizes[s], cat.vertical);
            if (!cov.ok) continue;
            // The plain drawing and one degraded variant per size.
            const int picks[2] = {0, 1 + static_cast<int>((s + f) % 2)};
            for (int v : picks) {
                zokglyphs::RenderOptions ro;
                ro.threshold = kVariants[v].threshold;
                ro.blurPasses = kVariants[v].blur;
                ro.rotationDeg = kVariants[v].rotation;
                ro.edgeNoise = kVariants[v].noise;
                ro.seed = (static_cast<uint64_t>(cat.code) << 16) ^ (f << 8) ^ (s << 4) ^ v;
                const zokglyphs::Glyph g = zokglyphs::Renderer::Finish(cov, ro);
                if (!g.hasInk) continue;
                GlyphImage img = ToImage(g, kMargin);
                ZOK_IMAGE zi{img.rows.data(), static_cast<int16_t>(img.width), static_cast<int16_t>(img.height),
                             static_cast<int16_t>(img.bytesPerRow)};
                if (GetDirFeat(feature, &zi, img.inkX, img.inkY, img.inkW, img.inkH) != 0) continue;
                for (double x : feature) out.push_back(static_cast<float>(std::sqrt(std::max(x, 0.0))));
            }
        }
    }
}

}  // namespace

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
                RenderCategory(categories[c], renderers, options, set.samples[c]);
        });
    }
    for (auto& w : workers) w.join();
    return set;
}

}  // namespace chaingen
