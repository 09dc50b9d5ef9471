// Rendering the training samples in parallel: each worker owns one renderer
// per face and takes every T-th category; each category's samples depend
// only on the category (its index, the faces and fixed seeds), so the result
// does not depend on the threads. Every family draws a category the same
// number of times, its faces taking turns, and each drawing gives one clean
// sample and scanned-looking ones (scan_degrade.h) drawn by fixed seeds.
#include "tools/chaingen/samples.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "kanji/char/chain/chain_dic_feature.h"
#include "tools/chaingen/weighting.h"
#include "tools/glyphs/scan_degrade.h"

namespace chaingen {
namespace {

constexpr int kMargin = 2;

// The seed of degraded sample k of a drawing: from the category's code, the
// face and the size only, so it does not move when other faces come or go.
uint64_t DegradationSeed(uint16_t code, uint64_t faceKey, int pixelSize, int k) {
    return faceKey ^ (static_cast<uint64_t>(code) << 24) ^ (static_cast<uint64_t>(pixelSize) << 4) ^
           static_cast<uint64_t>(k);
}

// FNV-1a of the face's file and index: a face's own key, whatever its place
// in the list.
uint64_t FaceKey(const zokglyphs::FontFace& face) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char ch : face.path + "#" + std::to_string(face.faceIndex)) h = (h ^ ch) * 0x100000001B3ull;
    return h << 40;
}

bool AppendFeature(const zokglyphs::Glyph& g, std::vector<float>& out) {
    if (!g.hasInk) return false;
    double feature[kFeatureSize];
    GlyphImage img = ToImage(g, kMargin);
    ZOK_IMAGE zi{img.rows.data(), static_cast<int16_t>(img.width), static_cast<int16_t>(img.height),
                 static_cast<int16_t>(img.bytesPerRow)};
    if (GetDirFeat(feature, &zi, img.inkX, img.inkY, img.inkW, img.inkH) != 0) return false;
    for (double x : feature) out.push_back(static_cast<float>(std::sqrt(std::max(x, 0.0))));
    return true;
}

struct FaceGroups {
    std::vector<uint64_t> key;
    std::vector<int> familyOfFace;
    std::vector<std::vector<int>> facesOfFamily;
};

FaceGroups GroupFaces(const std::vector<zokglyphs::FontFace>& faces) {
    FaceGroups g;
    g.familyOfFace = FamilyIndexOfFaces(faces);
    for (size_t f = 0; f < faces.size(); ++f) {
        g.key.push_back(FaceKey(faces[f]));
        const int fam = g.familyOfFace[f];
        if (static_cast<int>(g.facesOfFamily.size()) <= fam) g.facesOfFamily.resize(fam + 1);
        g.facesOfFamily[fam].push_back(static_cast<int>(f));
    }
    return g;
}

void RenderCategory(size_t c, const Category& cat, std::vector<std::unique_ptr<zokglyphs::Renderer>>& renderers,
                    const FaceGroups& groups, const SampleOptions& options, std::vector<float>& out,
                    std::vector<float>& weights) {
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
            if (AppendFeature(zokglyphs::Renderer::Finish(cov, zokglyphs::RenderOptions{}), out))
                familyOfSample.push_back(static_cast<int>(fam));
            for (int k = 0; k < options.degradedPerDrawing; ++k) {
                const auto d = zokglyphs::DrawScanDegradation(
                    DegradationSeed(cat.code, groups.key[face], drawings[j].pixelSize, k));
                if (AppendFeature(zokglyphs::Degrade(cov, d), out)) familyOfSample.push_back(static_cast<int>(fam));
            }
        }
    }
    weights = SampleWeights(familyOfSample);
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
