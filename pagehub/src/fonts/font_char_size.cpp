// The size estimate of one character, from its box and its first code. A
// character's box is smaller than its em square by an amount that depends
// on the kind of character: kana fill most of it, capitals and digits its
// cap height, small letters and small kana only the x-height. Each kind gets
// its own factor; punctuation counts only in the fallback walk (limit -1),
// where nothing else was measured.
#include <algorithm>
#include <cstdint>

#include "pagehub/src/fonts/font_size.h"

namespace {

struct CodeRange {
    uint16_t first;
    uint16_t last;
};

template <size_t N>
bool InRanges(uint16_t code, const CodeRange (&ranges)[N]) {
    for (const CodeRange& range : ranges)
        if (code >= range.first && code <= range.last) return true;
    return false;
}

// Step 1: the base value, in integer arithmetic.
constexpr CodeRange kKana[] = {{0x829F, 0x82F1}, {0x8340, 0x8396}};
constexpr CodeRange kDigitsAndCapitals[] = {{0x30, 0x39}, {0x824F, 0x8258}, {0x41, 0x5A}, {0x8260, 0x8279}};
constexpr CodeRange kSmallLetters[] = {{0x61, 0x7A}, {0x8281, 0x829A}};
constexpr int kKanaNumerator = 11;     // max(width, height) x 11 / 10
constexpr int kCapitalNumerator = 12;  // height x 12 / 10
constexpr int kSmallNumerator = 13;    // height x 13 / 10
constexpr int kBaseDenominator = 10;

// Step 2: the factors on the height, products truncated.
constexpr CodeRange kXHeight[] = {
    {0x61, 0x61},     {0x63, 0x63},     {0x65, 0x65},     {0x6D, 0x6F},     {0x72, 0x73},     {0x75, 0x78},
    {0x7A, 0x7A},     {0xA7, 0xAF},     {0x8281, 0x8281}, {0x8283, 0x8283}, {0x8285, 0x8285}, {0x828D, 0x828F},
    {0x8292, 0x8293}, {0x8295, 0x8298}, {0x829A, 0x829A}, {0x829F, 0x829F}, {0x82A1, 0x82A1}, {0x82A3, 0x82A3},
    {0x82A5, 0x82A5}, {0x82A7, 0x82A7}, {0x82C1, 0x82C1}, {0x82E1, 0x82E1}, {0x82E3, 0x82E3}, {0x82E5, 0x82E5},
    {0x82EC, 0x82EC}, {0x8340, 0x8340}, {0x8342, 0x8342}, {0x8344, 0x8344}, {0x8346, 0x8346}, {0x8348, 0x8348},
    {0x8362, 0x8362}, {0x8383, 0x8383}, {0x8385, 0x8385}, {0x8387, 0x8387}, {0x838E, 0x838E}, {0x8395, 0x8396},
};
constexpr CodeRange kTallSmall[] = {{0x69, 0x69}, {0x74, 0x74}, {0x8289, 0x8289}, {0x8294, 0x8294}};  // i, t
constexpr CodeRange kDescending[] = {{0x6A, 0x6A}, {0x828A, 0x828A}};                                 // j
constexpr uint16_t kLongVowelMark = 0x8158;
constexpr double kXHeightFactor = 1.7;
constexpr double kTallSmallFactor = 1.33;
constexpr double kDescendingFactor = 1.15;
constexpr double kLongVowelFactor = 1.3;
constexpr CodeRange kPunctuation[] = {
    {0x22, 0x22},     {0x27, 0x27},     {0x2B, 0x2D},     {0x2F, 0x2F},     {0x5E, 0x60},     {0xA1, 0xA5},
    {0xB0, 0xB0},     {0xDE, 0xDF},     {0x8140, 0x8145}, {0x814A, 0x814F}, {0x815E, 0x815F}, {0x8168, 0x8168},
    {0x8175, 0x8176}, {0x817C, 0x817C},
};

// The limit values that count every non-zero estimate.
constexpr int kLimitNone = 0;
constexpr int kLimitFallback = -1;

int BaseValue(uint16_t code, int width, int height) {
    if (InRanges(code, kKana)) return std::max(width, height) * kKanaNumerator / kBaseDenominator;
    if (InRanges(code, kDigitsAndCapitals)) return height * kCapitalNumerator / kBaseDenominator;
    if (InRanges(code, kSmallLetters)) return height * kSmallNumerator / kBaseDenominator;
    return 0;
}

}  // namespace

void EstimateCharSize(const _ZOK_CandInf* record, int* count, int64_t* sum, int limit) {
    if (record == nullptr || count == nullptr || sum == nullptr) return;
    const uint16_t code = record->nominee[0].code;
    const int width = record->rect.width;  // signed 16-bit values
    const int height = record->rect.height;
    const int base = BaseValue(code, width, height);
    int c = 0;
    if (InRanges(code, kXHeight)) {
        c = TruncToInt(height * kXHeightFactor);
    } else if (InRanges(code, kTallSmall)) {
        c = TruncToInt(height * kTallSmallFactor);
    } else if (InRanges(code, kDescending)) {
        c = TruncToInt(height * kDescendingFactor);
    } else if (code == kLongVowelMark) {
        c = TruncToInt(height * kLongVowelFactor);
    } else if (InRanges(code, kPunctuation)) {
        c = limit == kLimitFallback ? std::max(width, height) : base;
    } else {
        c = base != 0 ? base : std::max(width, height);
    }
    if (c == 0) return;
    if (limit == kLimitNone || limit == kLimitFallback || c < limit) {
        *sum += c;
        *count += 1;
    }
}
