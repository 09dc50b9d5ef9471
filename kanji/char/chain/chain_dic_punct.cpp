// Settling punctuation, small kana and bar-like marks after a chain match.
//
// Shapes such as the comma and the apostrophe, the ideographic full stop and
// the middle dot, or a long bar and a minus sign differ mostly by where they
// sit in the line. With L the line size, B the centre offset (leading edge of
// the box to the far edge of the line, plus 1), above = L - B is the room
// between the line's near edge and the box, below = B - across the room
// between the box and the line's far edge. The decided code goes first with
// 9/10 of the first distance.
#include <cstdint>

#include "kanji/char/chain/chain_dic_links.h"
#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/common/setup/settings.h"

namespace {

constexpr uint16_t kLargeKana[] = {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82C2, 0x82E2, 0x82E4,
                                   0x82E6, 0x82ED, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
                                   0x8350, 0x8363, 0x8384, 0x8386, 0x8388, 0x838F};
constexpr uint16_t kSmallKana[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3,
                                   0x82E5, 0x82EC, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362,
                                   0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};
constexpr uint16_t kBars[] = {0x8150, 0x8151, 0x815B, 0x815C, 0x815D, 0x8160, 0x817C};

// Katakana ka and ke have their small forms outside the kana block.
constexpr uint16_t kKatakanaKa = 0x834A, kKatakanaKe = 0x8350;
constexpr uint16_t kSmallKa = 0x8395, kSmallKe = 0x8396;

template <size_t N>
bool In(const uint16_t (&list)[N], uint16_t code) {
    for (uint16_t c : list)
        if (c == code) return true;
    return false;
}

uint16_t SmallFormOf(uint16_t large) {
    if (large == kKatakanaKa) return kSmallKa;
    if (large == kKatakanaKe) return kSmallKe;
    return static_cast<uint16_t>(large - 1);
}

uint16_t LargeFormOf(uint16_t small) {
    if (small == kSmallKa) return kKatakanaKa;
    if (small == kSmallKe) return kKatakanaKe;
    return static_cast<uint16_t>(small + 1);
}

int MeshSum(const uint8_t* mesh, std::initializer_list<int> cells) {
    int sum = 0;
    for (int c : cells) sum += mesh[c];
    return sum;
}

}  // namespace

void ResolvePunctuation(ChainDicRecog*, _ZOK_CandInf* record, int lineSize, int centreOffset, int vertical,
                        const uint8_t* mesh) {
    if (!record || !mesh) return;
    const uint16_t first = record->nominee[0].code;
    const int along = vertical ? record->rect.height : record->rect.width;
    const int across = vertical ? record->rect.width : record->rect.height;
    const int skew = across == 0 || along + across == 0 ? 0 : (along - across) * 100 / (along + across);
    const int L = lineSize;
    const int above = L - centreOffset;
    const int below = centreOffset - across;
    // The class tests read the engine's enabled character classes.
    const uint32_t classes = static_cast<uint16_t>(ZOKCharClass);

    auto asSmallKana = [&](uint16_t small) { return 3 * across >= 2 * L ? LargeFormOf(small) : small; };
    auto asBar = [&]() -> uint16_t {
        if (vertical && skew < -55) return (classes & kClassKanji) ? 0x88EA : first;
        if (skew < 0) {
            if (vertical) return (classes & kClassKanji) ? 0x88EA : first;
            return 0x8250;
        }
        if (!vertical && 7 * above < L) return 0x8150;
        if (!vertical && 4 * below < L) return 0x8151;
        if (first == 0x8160 || 3 * along < 10 * across) return 0x8160;
        return 0x815B;
    };

    uint16_t code = first;
    switch (first) {
        case 0x8141: case 0x814D: case 0x8165:
            code = above < below ? 0x8165 : 0x8141;
            break;
        case 0x8143: case 0x8166:
            code = above < below ? 0x8166 : 0x8143;
            break;
        case 0x8168:
            if (3 * below < L) code = 0x8143;
            break;
        case 0x8142: case 0x8145: case 0x814B: case 0x818B:
            if (3 * above < L) code = 0x818B;
            else if (3 * below < L) code = 0x8142;
            else code = 0x815C;
            break;
        case 0x8144:
            if (MeshSum(mesh, {16, 17, 18, 23, 24, 25, 30, 31, 32}) < 900) code = 0x8142;
            else if (MeshSum(mesh, {5, 6, 13, 35, 42, 43}) < 550) code = 0x8141;
            else if (MeshSum(mesh, {21, 28, 35}) < 400 && MeshSum(mesh, {41, 47, 48}) < 400) code = 0x8143;
            break;
        case 0x8146: case 0x8147: {
            int sum = 0;
            for (int c = 14; c <= 34; ++c) sum += mesh[c];
            const uint16_t second = record->nominee[1].code;
            if (second != 0 && (skew > -40 || (sum > 630 && skew > -50) || sum > 1260)) code = second;
            break;
        }
        case 0x814F: case 0x8169: case 0x81DC:
            if (vertical) code = 0x8169;
            break;
        case 0x8175: case 0x81CA:
            if (vertical) code = 0x8175;
            break;
        case 0x81CE:
            if (classes & kClassKatakana) code = asSmallKana(0x8387);
            break;
        case 0x88EA:
            if (classes & (kClassLatin | kClassDigits)) code = asBar();
            break;
        default:
            if (In(kLargeKana, first)) code = asSmallKana(SmallFormOf(first));
            else if (In(kSmallKana, first)) code = asSmallKana(first);
            else if (In(kBars, first)) code = asBar();
            break;
    }
    if (code != first) {
        const ZOK_NOMINEE lead = record->nominee[0];
        ChainInsertCandidate(record, 0, code, static_cast<uint16_t>(lead.score * 9 / 10), lead.extra);
    }
}
