// The pre-screen kernels of the staged and listed searches: the distance of
// a box's feature to many packed pre-screens at once (a record's 20 chosen
// positions and its values there), Σ |ref[k] - feature[pos[k]]|. Two
// builds, as for the eigenvector kernel: the plain loop for any x86-64
// processor, and an AVX2 one (the 20 feature bytes gathered by byte
// shuffles from the four 16-byte quarters of the feature, summed by vpsadbw)
// chosen once at run time. Integer sums are exact, so both give the same
// distances.
#pragma once
#include <cstdint>

#include "kanji/char/dict/dict_tables.h"

// Bytes of the feature the kernels read: the 49 mesh cells are padded with
// zeros to the 64 of the peripheral feature.
constexpr int kScreenFeatureBytes = 64;

// out[i] = the pre-screen distance of packs[i] to the 64-byte feature, for
// i < n, by the kernel chosen for this processor. Every pack must be valid.
void ScreenDistances(const uint8_t* feature, const ScreenPack* const* packs, int n, uint16_t* out);

// The two builds, for the test that they agree. ScreenDistancesWide falls
// back to the baseline where AVX2 is missing.
void ScreenDistancesBaseline(const uint8_t* feature, const ScreenPack* const* packs, int n, uint16_t* out);
void ScreenDistancesWide(const uint8_t* feature, const ScreenPack* const* packs, int n, uint16_t* out);
bool WideScreenKernelAvailable();
