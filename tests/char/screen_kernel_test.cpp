// The processor-chosen pre-screen kernel must give the plain loop's
// distances exactly, over random and extreme features and packs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kanji/char/classifier/screen_kernels.h"

namespace {

struct KernelCase {
    const char* what;
    int feature;  // -1: random bytes, else every byte this value
    int ref;      // the same for the references
    int pos;      // -1: random positions, else every position this one
};

class ScreenKernel : public ::testing::TestWithParam<KernelCase> {};

// The plain loop is the reference. The wide kernel is called directly as well as through
// ScreenDistances, so a wrong result can be told apart from a wrong choice of kernel.
TEST_P(ScreenKernel, WideAndChosenKernelsEqualThePlainLoop) {
    if (!WideScreenKernelAvailable()) GTEST_SKIP() << "no AVX2 on this processor: only the plain loop runs";
    const KernelCase& k = GetParam();
    // The fixed seed makes a failing trial and pack come up again on the next run.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> byte(0, 255), position(0, kScreenFeatureBytes - 1);
    // 333 is 20 * 16 + 13, so a kernel that takes packs in groups also has to get the remainder
    // right.
    constexpr int kPacks = 333;  // not a multiple of any vector width
    std::vector<ScreenPack> packs(kPacks);
    std::vector<const ScreenPack*> pointers;
    // The vector has its full size before the addresses are taken; growing it later would leave
    // the pointers dangling.
    for (ScreenPack& p : packs) {
        for (int i = 0; i < jocrdic::kScreenPositions; ++i) {
            p.pos[i] = static_cast<uint8_t>(k.pos < 0 ? position(random) : k.pos);
            p.ref[i] = static_cast<uint8_t>(k.ref < 0 ? byte(random) : k.ref);
        }
        pointers.push_back(&p);
    }
    // The packs stay the same over all trials and only the feature is drawn again.
    for (int trial = 0; trial < 20; ++trial) {
        uint8_t feature[kScreenFeatureBytes];
        for (uint8_t& f : feature) f = static_cast<uint8_t>(k.feature < 0 ? byte(random) : k.feature);
        std::vector<uint16_t> plain(kPacks), wide(kPacks), chosen(kPacks);
        ScreenDistancesBaseline(feature, pointers.data(), kPacks, plain.data());
        ScreenDistancesWide(feature, pointers.data(), kPacks, wide.data());
        ScreenDistances(feature, pointers.data(), kPacks, chosen.data());
        for (int i = 0; i < kPacks; ++i) {
            ASSERT_EQ(wide[i], plain[i]) << k.what << ", trial " << trial << ", pack " << i;
            ASSERT_EQ(chosen[i], plain[i]) << k.what << ", trial " << trial << ", pack " << i;
        }
    }
}

// 255 against 0 gives the greatest difference at each position, where a 16-bit sum is most at
// risk. With quarters of 16 bytes, position 16 opens the second and 47 closes the third, the
// places where a lookup split into quarters could pick the wrong one.
INSTANTIATE_TEST_SUITE_P(Inputs, ScreenKernel,
                         ::testing::Values(KernelCase{"random", -1, -1, -1},
                                           KernelCase{"largest sum: 255 against 0", 255, 0, -1},
                                           KernelCase{"largest sum: 0 against 255", 0, 255, -1},
                                           KernelCase{"equal everywhere", 7, 7, -1},
                                           KernelCase{"first position only", -1, -1, 0},
                                           KernelCase{"last position only", -1, -1, kScreenFeatureBytes - 1},
                                           KernelCase{"a quarter's first position", -1, -1, 16},
                                           KernelCase{"a quarter's last position", -1, -1, 47}));

// With a count of 0 the null pointer list must not be read, and the marker 4321 shows that the
// output was not touched.
TEST(ScreenKernel, NoPacksWritesNothing) {
    uint16_t out = 4321;
    const uint8_t feature[kScreenFeatureBytes] = {};
    ScreenDistances(feature, nullptr, 0, &out);
    EXPECT_EQ(out, 4321);
}

}  // namespace
