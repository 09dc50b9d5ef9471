// Training the chain dictionary from the samples: a discriminant projection
// of the 392 features to d dimensions, per-category means and the k leading
// eigenpairs of each category's covariance, the distance scale x0 and the
// per-category score offsets. The result is held in the stored integer and
// float forms of the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/chaingen/categories.h"
#include "tools/chaingen/samples.h"

namespace chaingen {

struct TrainOptions {
    int d = 128;                // projected dimension
    int k = 20;                 // eigenvectors per category
    int a = 500, b = 500;       // prior constants of the distance
    // x0 = factor x mean variance per dimension. With the degraded samples the
    // variances grow; 0.3 keeps the gap between the first two distances of a
    // right reading where the re-check's absolute margins expect it.
    double deltaFactor = 0.3;
    double offsetFactor = 0.5;  // share of each category's own-sample level levelled out
    // Share of the pooled within-class covariance (projected space) mixed
    // into each category's own: a category's few samples from a few designs
    // underestimate how far another design moves it. 0 keeps its own.
    double shrink = 0.0;
    double maxNorm = 1.3;       // largest projected norm of a training sample
    int threads = 4;
};

struct ChainModel {
    int n = 0, m = kFeatureSize, d = 0, k = 0, a = 500, b = 500;
    float reserved = 0.5f;
    float x0 = 0;
    std::vector<uint16_t> codes;
    std::vector<uint32_t> masks;
    std::vector<int16_t> means;      // n x d, x 16384
    std::vector<int32_t> coarse;     // n
    std::vector<float> eigenvalues;  // n x d
    std::vector<int16_t> vectors;    // n x k x d, x 16384
    std::vector<float> matrix;       // m x m, the first d rows used
    std::vector<int32_t> reservedA, reservedB, offsets;
};

// Trains on every category with at least two samples; `report` gets a few
// lines of statistics.
ChainModel Train(const std::vector<Category>& categories, const SampleSet& samples, const TrainOptions& options,
                 std::string* report);

// Writes the new-format file (code page 932, class width 4) through a
// temporary file in the same directory, synced and renamed over the old one.
bool WriteChainDic(const ChainModel& model, const std::string& path, std::string* error);

}  // namespace chaingen
