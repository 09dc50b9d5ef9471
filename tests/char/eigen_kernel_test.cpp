// The processor-chosen eigenvector kernel must give the plain loop's dot
// products exactly, over the whole range of its inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "kanji/char/classifier/eigen_kernels.h"

namespace {

TEST(EigenKernel, WideAndChosenKernelsEqualThePlainLoop) {
    if (!WideEigenKernelAvailable()) GTEST_SKIP() << "no AVX2 on this processor: only the plain loop runs";
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> byte(-128, 127);
    std::uniform_int_distribution<int> word(-32768, 32767);
    for (int trial = 0; trial < 2000; ++trial) {
        EigenRows eigen;
        int16_t diff[jocrdic::kMeshCells];
        // Every fourth trial at the extremes, where a lane could overflow.
        for (auto& row : eigen)
            for (auto& e : row) e = static_cast<int8_t>(trial % 4 == 0 ? -128 : byte(random));
        for (auto& d : diff) d = static_cast<int16_t>(trial % 4 == 0 ? -32768 : word(random));
        int32_t plain[jocrdic::kEigenCount], wide[jocrdic::kEigenCount], chosen[jocrdic::kEigenCount];
        EigenDotsBaseline(eigen, diff, plain);
        EigenDotsWide(eigen, diff, wide);
        EigenDots(eigen, diff, chosen);
        for (int n = 0; n < jocrdic::kEigenCount; ++n) {
            ASSERT_EQ(wide[n], plain[n]) << "trial " << trial << " vector " << n;
            ASSERT_EQ(chosen[n], plain[n]) << "trial " << trial << " vector " << n;
        }
    }
}

}  // namespace
