// The two chain weights. Both walk the chain through its next links and
// read only the first candidate of each record.
#include "kanji/probes/recog_weights.h"

#include <cstdint>

namespace {
struct CodeRange {
    uint16_t first, last;  // inclusive
};

// Classes that count towards the filter weight.
constexpr CodeRange kFilterClasses[] = {
    {0x824F, 0x8258},  // full-width digits
    {0x8260, 0x829A},  // full-width Latin letters
    {0x829F, 0x82F1},  // hiragana
    {0x8340, 0x8396},  // katakana
    {0x889F, 0xFFFF},  // kanji
};
// Shapes that read alike under any filter (bars and strokes): never counted.
constexpr uint16_t kFilterExcluded[] = {0x8250, 0x8268, 0x8285, 0x8289, 0x828C, 0x88EA};

// Left out of the probe weight: line end, space, punctuation, marks, bars.
constexpr CodeRange kRecogLeftOut[] = {
    {10, 10},         {32, 32},         {0x8140, 0x8147}, {0x8149, 0x8149}, {0x814D, 0x814D},
    {0x8150, 0x8150}, {0x8152, 0x8152}, {0x815B, 0x815F}, {0x8162, 0x8163}, {0x8165, 0x8166},
    {0x8175, 0x8178}, {0x817C, 0x817C}, {0x819B, 0x819C}, {0x81A0, 0x81A3}, {0x8250, 0x8250},
    {0x8268, 0x8268}, {0x8289, 0x828A}, {0x828C, 0x828C}, {0x876F, 0x876F}, {0x88EA, 0x88EA},
};

constexpr int kFewestCounted = 10;        // this many or fewer: unusable
constexpr int kLowestUsableMean = 500;    // a mean below: unusable
constexpr int kModeStoreCount = 1;
constexpr int kModeCompare = 0;

template <size_t N>
bool InRanges(uint16_t code, const CodeRange (&ranges)[N]) {
    for (const CodeRange& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

bool CountsForFilter(uint16_t code) {
    for (uint16_t excluded : kFilterExcluded)
        if (code == excluded) return false;
    return InRanges(code, kFilterClasses);
}
}  // namespace

bool IsLeftOutOfRecogWeight(uint16_t code) { return InRanges(code, kRecogLeftOut); }

int FilterChainWeight(const _ZOK_CandInf* chain) {
    long n = 0, k = 0, sum = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        ++n;
        if (!CountsForFilter(r->nominee[0].code)) continue;
        ++k;
        sum += r->nominee[0].score;
    }
    // k x 1.5 < n, in integers.
    if (k == 0 || 3 * k < 2 * n) return kUnusableWeight;
    return static_cast<int>(sum / k);
}

int CalcRecogWeight(const _ZOK_CandInf* chain, int* count, int mode) {
    long n = 0, sum = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        if (IsLeftOutOfRecogWeight(r->nominee[0].code)) continue;
        ++n;
        sum += r->nominee[0].score;
    }
    if (n <= kFewestCounted) return kUnusableWeight;
    const int mean = static_cast<int>(sum / n);
    if (mean < kLowestUsableMean) return kUnusableWeight;
    if (count == nullptr) return mean;
    if (mode == kModeStoreCount) {
        *count = static_cast<int>(n);
    } else if (mode == kModeCompare) {
        if (n < 2L * *count / 3) return kUnusableWeight;
    }
    return mean;
}
