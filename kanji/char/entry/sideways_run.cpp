// The sideways-run character test: a fixed list of codes that appear in
// sideways runs, two punctuation codes that never do, and the distance rule
// for everything else.
#include "kanji/char/entry/sideways_run.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {
constexpr uint16_t kIdeographicComma = 0x8141;
constexpr uint16_t kIdeographicFullStop = 0x8142;

// Sorted: middle dot, dashes, tilde, two-dot leader, minus, circle, the
// digit one, capital O, small n, o, p, small a, small yo and yo.
constexpr std::array<uint16_t, 15> kSidewaysCodes = {0x8145, 0x815D, 0x815F, 0x8160, 0x8164,
                                                     0x817C, 0x819B, 0x81CE, 0x8250, 0x826E,
                                                     0x828E, 0x828F, 0x82A1, 0x8387, 0x8388};
}  // namespace

int IsSidewaysRunChar(const _ZOK_CandInf* record) {
    if (!record) return 0;
    const uint16_t code = record->nominee[0].code;
    if (code == kIdeographicComma || code == kIdeographicFullStop) return 0;
    if (std::binary_search(kSidewaysCodes.begin(), kSidewaysCodes.end(), code)) return 1;
    return record->nominee[0].score >= kSidewaysDistance ? 1 : 0;
}
