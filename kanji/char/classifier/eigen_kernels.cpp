// Run-time choice of the eigenvector dot-product kernel (see eigen_kernels.h).
#include "kanji/char/classifier/eigen_kernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

void DotsLoop(const EigenRows& eigen, const int16_t* diff, int32_t* dots) {
    for (int n = 0; n < jocrdic::kEigenCount; ++n) {
        int32_t dot = 0;
        for (int k = 0; k < jocrdic::kMeshCells; ++k) dot += eigen[n][k] * diff[k];
        dots[n] = dot;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
constexpr bool kCanDispatch = true;
constexpr int kLanes = 16;                                            // cells per AVX2 step
constexpr int kVectorCells = jocrdic::kMeshCells / kLanes * kLanes;  // 48 of the 49 cells

// Sixteen cells a step: the signed bytes widened to 16 bits, multiplied by
// the differences and summed in pairs into 32-bit lanes (vpmaddwd; a pair is
// at most 2 x 128 x 32767, far inside 32 bits), the lanes added at the end
// and the last cell added alone.
__attribute__((target("avx2"))) void DotsAvx2(const EigenRows& eigen, const int16_t* diff, int32_t* dots) {
    __m256i d[kVectorCells / kLanes];
    for (int c = 0; c < kVectorCells / kLanes; ++c)
        d[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(diff + c * kLanes));
    for (int n = 0; n < jocrdic::kEigenCount; ++n) {
        __m256i acc = _mm256_setzero_si256();
        for (int c = 0; c < kVectorCells / kLanes; ++c) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&eigen[n][c * kLanes]));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_cvtepi8_epi16(bytes), d[c]));
        }
        const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        const __m128i quarter = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4E));
        const __m128i one = _mm_add_epi32(quarter, _mm_shuffle_epi32(quarter, 0xB1));
        int32_t dot = _mm_cvtsi128_si32(one);
        for (int k = kVectorCells; k < jocrdic::kMeshCells; ++k) dot += eigen[n][k] * diff[k];
        dots[n] = dot;
    }
}
#else
constexpr bool kCanDispatch = false;
#endif

using Kernel = void (*)(const EigenRows&, const int16_t*, int32_t*);

Kernel Choose() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (kCanDispatch && __builtin_cpu_supports("avx2")) return DotsAvx2;
#endif
    return EigenDotsBaseline;
}

}  // namespace

void EigenDotsBaseline(const EigenRows& eigen, const int16_t* diff, int32_t* dots) { DotsLoop(eigen, diff, dots); }

bool WideEigenKernelAvailable() {
#if defined(__x86_64__) && defined(__GNUC__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void EigenDotsWide(const EigenRows& eigen, const int16_t* diff, int32_t* dots) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (WideEigenKernelAvailable()) {
        DotsAvx2(eigen, diff, dots);
        return;
    }
#endif
    EigenDotsBaseline(eigen, diff, dots);
}

void EigenDots(const EigenRows& eigen, const int16_t* diff, int32_t* dots) {
    static const Kernel kernel = Choose();
    kernel(eigen, diff, dots);
}
