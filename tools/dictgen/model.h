// The statistical model behind the dictionaries: per-category statistics
// of the training samples (mean and covariance of the mesh feature, mean and
// spread of the peripheral feature), then the dictionary records built from
// them with the fixed-point scaling the engine's eigen distance expects.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "kanji/char/dict/dict_format.h"
#include "tools/dictgen/sampling.h"

namespace dictgen {

constexpr int kMesh = 49;
constexpr int kPeri = 64;
constexpr int kEigen = 10;

struct CategoryStats {
    int samples = 0;
    std::array<double, kMesh> meshMean{};
    std::array<double, kMesh> meshSd{};
    std::array<double, kPeri> periMean{};
    std::array<double, kPeri> periSd{};
    std::array<double, kMesh> lambda{};                 // eigenvalues, largest first
    std::array<std::array<double, kMesh>, kEigen> u{};  // top eigenvectors (unit length)
};

// Accumulates samples, each with its weight, and finishes into the
// weighted statistics (eigen solver).
class StatsAccumulator {
public:
    void Add(const Features& f);
    CategoryStats Finish() const;

private:
    int n_ = 0;
    double w_ = 0.0;  // sum of the weights
    std::array<double, kMesh> sum_{};
    std::array<double, kMesh * kMesh> cross_{};
    std::array<double, kPeri> periSum_{};
    std::array<double, kPeri> periSq_{};
};

struct Calibration {
    double alpha = 0.0;  // distance units per unit of the quadratic discriminant
    double beta = 0.0;   // offset of the best category's constant term
    double deltaScale = 1.0;  // δ = this times the median minor eigenvalue
};

// One dictionary entry in engine terms.
struct DictEntry {
    uint16_t code = 0;
    int8_t eigen[kEigen][kMesh] = {};
    uint8_t mean[kMesh] = {};
    uint16_t meshWeight = 0;
    uint16_t eigenWeight[kEigen] = {};
    uint16_t projection = 0;
    uint16_t constant = 0;
    uint8_t meshScreen[jocrdic::kScreenPositions] = {};
    uint8_t periMean[kPeri] = {};
    uint8_t periScreen[jocrdic::kScreenPositions] = {};
};

struct ModelSummary {
    double delta = 0.0;          // minor-eigenvalue constant
    double constantBase = 0.0;   // min over categories of the log terms
};

// Builds every entry; categories without samples get a plausible mean,
// zero eigen weights and the constant 0xFFFE, so they never rank.
std::vector<DictEntry> BuildEntries(const std::vector<uint16_t>& codes, const std::vector<CategoryStats>& stats,
                                    const Calibration& cal, ModelSummary& summary);
// The floating-point discriminant the integer distance approximates
// (before alpha and beta): D/δ - Σ (1 - δ/λ') p²/δ + Σ ln λ' + 39 ln δ - base.
double Discriminant(const CategoryStats& s, const ModelSummary& m, const uint8_t* mesh);
// δ and the base of the log terms from the statistics alone.
ModelSummary Summarise(const std::vector<CategoryStats>& stats, double deltaScale);

}  // namespace dictgen
