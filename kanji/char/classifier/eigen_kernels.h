// The hot kernel of the subspace distance: the ten dot products of a
// category's eigenvectors (signed bytes) with the mesh differences (16-bit),
// in 32-bit integers. Two kernels: the plain loop for any x86-64 processor,
// and one written for AVX2, chosen once at run time when the processor has
// it.
// Integer sums are exact, so both give the same products; the shipped
// library still runs on any x86-64 processor.
#pragma once
#include <cstdint>

#include "kanji/char/dict/dict_format.h"

using EigenRows = int8_t[jocrdic::kEigenCount][jocrdic::kMeshCells];

// dots[n] = Σ_k eigen[n][k] · diff[k], by the kernel chosen for this processor.
void EigenDots(const EigenRows& eigen, const int16_t* diff, int32_t* dots);

// The two builds, for the test that they agree. EigenDotsWide falls back to
// the baseline build where AVX2 is missing (WideEigenKernelAvailable false).
void EigenDotsBaseline(const EigenRows& eigen, const int16_t* diff, int32_t* dots);
void EigenDotsWide(const EigenRows& eigen, const int16_t* diff, int32_t* dots);
bool WideEigenKernelAvailable();
