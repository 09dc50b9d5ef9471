// Distance arithmetic (see distances.h). EigenDistanceRaw follows the
// fixed-point recipe the weights are made for:
//   h = (w (D >> 7)) >> 8
//   s_n = |Σ e_n[k] d[k]| >> 4,  S = Σ (((v_n s_n) >> 15) s_n) >> 2  (unsigned)
//   distance = 2 (h - (((S >> 16) f) >> 3)) + (t & ~1)
#include "kanji/char/classifier/distances.h"

#include <cstdlib>

#include "kanji/char/classifier/eigen_kernels.h"

// The two arrays are indexed differently: ref is already packed in the order of pos, while the
// feature is looked up through pos. The sum is at most 20 x 255 = 5100.
int PreScreenDistance(const uint8_t* feature, const uint8_t* ref, const uint8_t* pos) {
    int sum = 0;
    for (int k = 0; k < jocrdic::kScreenPositions; ++k) sum += std::abs(static_cast<int>(ref[k]) - feature[pos[k]]);
    return sum;
}

int32_t MeshDistance(const uint8_t* mesh, const MeanRecord& mean, int16_t diff[jocrdic::kMeshCells]) {
    int32_t sum = 0;
    for (int k = 0; k < jocrdic::kMeshCells; ++k) {
        const int d = static_cast<int>(mesh[k]) - mean.mean[k];
        diff[k] = static_cast<int16_t>(d);
        sum += d * d;
    }
    return sum;
}

int32_t EigenDistanceRaw(const CategoryRecord& category, const MeanRecord& mean, int32_t meshDistance,
                         const int16_t diff[jocrdic::kMeshCells]) {
    // Shifting before multiplying keeps the product small but drops the low seven bits: 12800
    // becomes 100, and with weight 512 h is 200.
    const int32_t h = (static_cast<int32_t>(mean.meshWeight) * (meshDistance >> 7)) >> 8;
    int32_t dots[jocrdic::kEigenCount];
    EigenDots(category.eigen, diff, dots);
    uint32_t sum = 0;
    for (int n = 0; n < jocrdic::kEigenCount; ++n) {
        const int32_t dot = dots[n];
        const uint32_t s = static_cast<uint32_t>(dot < 0 ? -dot : dot) >> 4;
        // Each shift discards bits, so regrouping them would alter distances.
        sum += (((mean.eigenWeight[n] * s) >> 15) * s) >> 2;
    }
    // Made signed before the subtraction, so a projection larger than h gives a negative number
    // instead of wrapping.
    const int32_t projection = static_cast<int32_t>(((sum >> 16) * mean.projection) >> 3);
    // Both terms are even, so the raw distance is too.
    return 2 * (h - projection) + (mean.constant & ~1);
}

uint16_t LimitDistance(int32_t distance) {
    if (distance > 0xFFFF) return 0xFFFF;
    if (distance < 0) return 0;
    return static_cast<uint16_t>(distance);
}
