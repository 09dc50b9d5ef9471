// Run-time choice of the pre-screen kernel (see screen_kernels.h).
#include "kanji/char/classifier/screen_kernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

uint16_t PackDistance(const uint8_t* feature, const ScreenPack& pack) {
    int sum = 0;
    for (int k = 0; k < jocrdic::kScreenPositions; ++k) {
        const int d = static_cast<int>(pack.ref[k]) - feature[pack.pos[k]];
        sum += d < 0 ? -d : d;
    }
    return static_cast<uint16_t>(sum);
}

#if defined(__x86_64__) && defined(__GNUC__)
constexpr int kQuarter = 16;  // bytes one shuffle looks up

// The lanes of the 20 positions; the padding lanes are cleared before the sum.
__attribute__((target("avx2"))) __m256i PositionLanes() {
    alignas(32) uint8_t mask[kScreenPackLanes] = {};
    for (int k = 0; k < jocrdic::kScreenPositions; ++k) mask[k] = 0xFF;
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(mask));
}

// Each position's byte is looked up in all four quarters of the feature
// (vpshufb reads the low four bits of a position); bit 4 of the position
// picks between quarters 0/1 and 2/3, bit 5 between the two pairs (moved to
// bit 7 of each byte, which vpblendvb reads). Positions are below 64.
__attribute__((target("avx2"))) void ScreenAvx2(const uint8_t* feature, const ScreenPack* const* packs, int n,
                                                uint16_t* out) {
    const __m256i q0 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(feature)));
    const __m256i q1 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(feature + kQuarter)));
    const __m256i q2 =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(feature + 2 * kQuarter)));
    const __m256i q3 =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(feature + 3 * kQuarter)));
    const __m256i lanes = PositionLanes();
    for (int i = 0; i < n; ++i) {
        const __m256i pos = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(packs[i]->pos));
        const __m256i ref = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(packs[i]->ref));
        const __m256i bit4 = _mm256_slli_epi16(pos, 3);
        const __m256i bit5 = _mm256_slli_epi16(pos, 2);
        const __m256i low = _mm256_blendv_epi8(_mm256_shuffle_epi8(q0, pos), _mm256_shuffle_epi8(q1, pos), bit4);
        const __m256i high = _mm256_blendv_epi8(_mm256_shuffle_epi8(q2, pos), _mm256_shuffle_epi8(q3, pos), bit4);
        const __m256i values = _mm256_and_si256(_mm256_blendv_epi8(low, high, bit5), lanes);
        const __m256i sums = _mm256_sad_epu8(values, _mm256_and_si256(ref, lanes));
        const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        const __m128i all = _mm_add_epi64(half, _mm_unpackhi_epi64(half, half));
        out[i] = static_cast<uint16_t>(_mm_cvtsi128_si32(all));
    }
}
#endif

using Kernel = void (*)(const uint8_t*, const ScreenPack* const*, int, uint16_t*);

Kernel Choose() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) return ScreenAvx2;
#endif
    return ScreenDistancesBaseline;
}

}  // namespace

void ScreenDistancesBaseline(const uint8_t* feature, const ScreenPack* const* packs, int n, uint16_t* out) {
    for (int i = 0; i < n; ++i) out[i] = PackDistance(feature, *packs[i]);
}

bool WideScreenKernelAvailable() {
#if defined(__x86_64__) && defined(__GNUC__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void ScreenDistancesWide(const uint8_t* feature, const ScreenPack* const* packs, int n, uint16_t* out) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (WideScreenKernelAvailable()) {
        ScreenAvx2(feature, packs, n, out);
        return;
    }
#endif
    ScreenDistancesBaseline(feature, packs, n, out);
}

void ScreenDistances(const uint8_t* feature, const ScreenPack* const* packs, int n, uint16_t* out) {
    static const Kernel kernel = Choose();
    if (n > 0) kernel(feature, packs, n, out);
}
