// Discriminative refinement of the category means (minimum classification
// error on the training samples). The maximum-likelihood means place each
// category where its samples are densest, not where it is best told from its
// neighbours: two categories that differ in one corner (ば and ぱ, が and か)
// keep that difference only as far as their mean ink there differs, however
// large the share of the cell it decides. The refinement moves the means of
// neighbouring categories apart along the directions that separate their
// samples under the quadratic discriminant the engine computes, so that a
// design the dictionaries have not seen still falls on the right side.
//
// Method: each category c takes as rivals the categories whose discriminant
// at c's mean is smallest (c's own group excluded). For a sample x of c and
// its best rival r, with m = g_c(x) - g_r(x) and the loss
// l = sigmoid(slope (m + margin)), the gradient step pulls μ_c towards x and
// pushes μ_r away from it, both in the metric of the discriminant:
//   Δμ = ± step · l' · (d - Σ (1 - δ/λ'_n)(u_n·d) u_n),  d = x - μ.
// The steps of an epoch are summed per group of categories that are never
// rivals (divided by the group's sample weight) and applied together, the
// same step to every member; the eigenvectors and eigenvalues stay those
// of the samples, and no mean moves more than `maxShift` from where it
// started. A sample that wins by far sits out the epochs between full
// passes (every fourth epoch looks at every sample). Every sum runs in a
// fixed order, so the result does not depend on the number of threads.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/dictgen/model.h"

namespace dictgen {

// The training samples of one category, kept for the refinement.
struct CategorySamples {
    std::vector<uint8_t> mesh;   // kMesh bytes a sample
    std::vector<float> weight;   // a sample's share of the category's means
    size_t Count() const { return weight.size(); }
    void Add(const Features& f) {
        mesh.insert(mesh.end(), f.mesh, f.mesh + kMesh);
        weight.push_back(static_cast<float>(f.weight));
    }
};

struct RefineOptions {
    int epochs = 0;          // 0: the means stay the samples' means
    int rivals = 16;         // rivals per category
    double margin = 8.0;     // discriminant units a sample should win by
    double slope = 0.25;     // of the sigmoid, per discriminant unit
    double step = 40.0;      // mesh units per unit of the mean gradient
    double maxShift = 12.0;  // mesh units a mean may move, per cell
};

struct RefineSummary {
    double lossBefore = 0.0;  // mean loss per sample weight, first epoch
    double lossAfter = 0.0;   // the same after the last epoch
    double errorsBefore = 0.0;  // weighted share of samples whose best rival wins
    double errorsAfter = 0.0;
    double meanShift = 0.0;   // mean absolute move of a mean cell
};

// Refines stats[c].meshMean for categories [0, limit) with samples.
// Categories of one `group` are never set against each other (one code, or
// shapes that only the line can tell apart).
RefineSummary RefineMeans(std::vector<CategoryStats>& stats, const std::vector<CategorySamples>& samples,
                          const std::vector<int>& groups, int limit, const ModelSummary& model,
                          const RefineOptions& options, int threads);

}  // namespace dictgen
