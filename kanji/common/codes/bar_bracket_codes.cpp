// The bar, bracket and ring code classes: each class is a short constant list
// searched in order.
#include "kanji/common/codes/bar_bracket_codes.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::array<uint16_t, 6> kHorizontalBars = {0x815B, 0x815C, 0x815D, 0x817C, 0x88EA, 0x8151};
constexpr std::array<uint16_t, 6> kVerticalBars = {0x8149, 0x8162, 0x8250, 0x8268, 0x8289, 0x828C};
// The last code is a hiragana with no counterpart among the closing brackets, so the two lists
// differ in length and must not be paired by index.
constexpr std::array<uint16_t, 6> kOpeningBrackets = {0x8169, 0x816F, 0x8171, 0x8173, 0x8183, 0x82AD};
constexpr std::array<uint16_t, 5> kClosingBrackets = {0x816A, 0x8170, 0x8172, 0x8174, 0x8184};
// The classes overlap: 0x88EA is also a horizontal bar, and 0x816F and 0x8170 are also in the
// bracket lists. One code can therefore pass several tests, and callers can't treat them as
// exclusive.
constexpr std::array<uint16_t, 5> kBracesAndOne = {0x816F, 0x8170, 0x8179, 0x817A, 0x88EA};
constexpr std::array<uint16_t, 5> kRings = {0x815A, 0x819B, 0x824F, 0x826E, 0x828F};

// N is deduced from the argument, so lists of five and six codes share this one search.
template <size_t N>
int InList(const std::array<uint16_t, N>& list, uint16_t code) {
    return std::find(list.begin(), list.end(), code) != list.end() ? 1 : 0;
}
}  // namespace

int IsHorizontalBarCode(uint16_t code) { return InList(kHorizontalBars, code); }
int IsVerticalBarCode(uint16_t code) { return InList(kVerticalBars, code); }
int IsOpeningBracketCode(uint16_t code) { return InList(kOpeningBrackets, code); }
int IsClosingBracketCode(uint16_t code) { return InList(kClosingBrackets, code); }
int IsBraceOrOneCode(uint16_t code) { return InList(kBracesAndOne, code); }
int IsRingCode(uint16_t code) { return InList(kRings, code); }
