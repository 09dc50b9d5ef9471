// Coordinate scaling between page and enlarged page (see scaling.h).
#include "pagehub/src/page/scaling.h"

#include <cstdint>
#include <limits>

namespace {
// 20000 doubled is 40000 and becomes 32767, where a bare cast would wrap it to -25536.
int16_t Saturate(int64_t value) {
    constexpr int64_t kLow = std::numeric_limits<int16_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(value < kLow ? kLow : (value > kHigh ? kHigh : value));
}

// The product is formed in 64 bits, so it cannot overflow before it is clamped: 1500000000 doubled
// ends at 2147483647.
int32_t Times(int32_t value, int f) {
    const int64_t v = int64_t{value} * f;
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v < kLow ? kLow : (v > kHigh ? kHigh : v));
}

ZOK_RECT Enlarged(const ZOK_RECT& r, int f) {
    return ZOK_RECT{Saturate(int64_t{r.x} * f), Saturate(int64_t{r.y} * f), Saturate(int64_t{r.width} * f),
                    Saturate(int64_t{r.height} * f)};
}

// Sizes round up at factor 2 while positions truncate: width 7 becomes 4, but x = 7 becomes 3. The
// addition is done in int, so a width of 32767 does not wrap.
ZOK_RECT Shrunk(const ZOK_RECT& r, int f) {
    return ZOK_RECT{static_cast<int16_t>(r.x / f), static_cast<int16_t>(r.y / f),
                    static_cast<int16_t>((r.width + 1) / f), static_cast<int16_t>((r.height + 1) / f)};
}
}  // namespace

// The result is built by value before it is assigned, so dst and src may be the same rectangle.
void EnlargeRect(ZOK_RECT* dst, const ZOK_RECT* src, int factor) {
    if (dst == nullptr || src == nullptr) return;
    *dst = factor > 1 ? Enlarged(*src, factor) : *src;
}

void ShrinkRect(ZOK_RECT* dst, const ZOK_RECT* src, int factor) {
    if (dst == nullptr || src == nullptr) return;
    *dst = factor > 1 ? Shrunk(*src, factor) : *src;
}

// Records are changed in place, so a second call scales them again; each call needs its matching
// ShrinkCandidates.
void EnlargeCandidates(_ZOK_CandInf* chain, int factor) {
    if (factor <= 1) return;
    for (_ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
        c->rect = Enlarged(c->rect, factor);
        c->lineRect = Enlarged(c->lineRect, factor);
        c->coordA = Times(c->coordA, factor);
        c->coordB = Times(c->coordB, factor);
        c->coordC = Times(c->coordC, factor);
    }
}

void ShrinkCandidates(_ZOK_CandInf* chain, int factor) {
    if (factor <= 1) return;
    for (_ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
        c->rect = Shrunk(c->rect, factor);
        c->lineRect = Shrunk(c->lineRect, factor);
        // Widening first keeps the + 1 from overflowing at the largest value. Non-negative
        // coordinates that were not clamped come back exactly: 15 becomes 30, then 31 / 2 = 15.
        c->coordA = static_cast<int32_t>((int64_t{c->coordA} + 1) / factor);
        c->coordB = static_cast<int32_t>((int64_t{c->coordB} + 1) / factor);
        c->coordC = static_cast<int32_t>((int64_t{c->coordC} + 1) / factor);
    }
}
