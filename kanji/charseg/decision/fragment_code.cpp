// Code tests of the decision step: whether a recognised code is likely a
// piece of a larger character (so the cut is doubtful), and the class of the
// character before a box in horizontal text.
#include <algorithm>
#include <array>
#include <cstdint>

#include "kanji/charseg/decision/char_decide.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/memory/work_memory.h"

namespace {
constexpr uint16_t kFirstKanji = 0x889F;
constexpr uint16_t kDigitOne = 0x8250;  // '１'
constexpr int kNarrowKanjiPercent = 70;  // a kanji narrower than this share of its height

// Horizontal text, sorted.
constexpr std::array<uint16_t, 23> kFragmentsH = {0x8144, 0x8149, 0x8159, 0x815E, 0x8162, 0x8169, 0x816A, 0x816F,
                                                  0x8170, 0x8177, 0x8250, 0x8268, 0x8289, 0x828C, 0x828D, 0x8292,
                                                  0x82AE, 0x82B5, 0x82C9, 0x834A, 0x835D, 0x836D, 0x90EC};
// Horizontal text, only when wider than high: '¨' (two dashes of an option,
// "--quiet", read as one mark), 'ト', '卜', '目'.
constexpr std::array<uint16_t, 4> kWideFragmentsH = {0x814E, 0x8367, 0x966D, 0x96DA};
// Vertical text, sorted.
constexpr std::array<uint16_t, 7> kFragmentsV = {0x82B2, 0x8388, 0x88EA, 0x8E4F, 0x8E6D, 0x9255, 0x93F1};

template <size_t N>
bool Listed(const std::array<uint16_t, N>& list, uint16_t c) {
    return std::binary_search(list.begin(), list.end(), c);
}
}  // namespace

int CsIsFragmentCode(const _ZOK_CandInf* candidate, int code) {
    if (!candidate) return 0;
    const uint16_t c = candidate->nominee[0].code;
    const int width = candidate->rect.width;
    const int height = candidate->rect.height;
    if (code == 0) {
        if (Listed(kFragmentsH, c)) return 1;
        if (Listed(kWideFragmentsH, c) && width > height) return 1;
    } else if (Listed(kFragmentsV, c)) {
        return 1;
    }
    if (c >= kFirstKanji && width < height * kNarrowKanjiPercent / 100) return 1;
    if (c == kDigitOne && width > height / 2) return 1;
    return 0;
}

int CsPrevCharClass(int i, int code) {
    if (code != 0 || !lastCharBox || i < 0 || i >= ZOKCs_LINE_BOX_MAX + kLineBoxSlack) return 0;
    const _ZOK_CandInf* prev = lastCharBox[i];
    return prev && (prev->flags & (kFlagLatinDigit | kFlagBracket)) != 0 ? 1 : 0;
}
