// Code types by table: the letter, kana and kanji ranges with their
// small/large and twin subsets; everything outside them is type 3.
#include "kanji/smart/code_type.h"
#include "kanji/common/codes/kanji_codes.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr uint16_t kUpperFirst = 0x8260, kUpperLast = 0x8279;
constexpr uint16_t kLowerFirst = 0x8281, kLowerLast = 0x829A;
constexpr uint16_t kHiraFirst = 0x829F, kHiraLast = 0x82F1;
constexpr uint16_t kKataFirst = 0x8340, kKataLast = 0x8394;
// The second byte 0x7F is not used in Shift-JIS, so the katakana block has a hole just before this
// code.
constexpr uint16_t kKataGap = 0x8380;  // the katakana index skips 0x837F
constexpr uint16_t kDigitTwoFirst = 0x8251, kDigitNineLast = 0x8258;

// Entry by entry, each capital here is 33 below its twin in the next table (0x8262 and 0x8283);
// the size revision switches case by that offset, so the two tables must change together.
constexpr uint16_t kTwinUpper[] = {0x8262, 0x826E, 0x8272, 0x8274, 0x8275, 0x8276, 0x8277, 0x8279};
constexpr uint16_t kTwinLower[] = {0x8283, 0x828F, 0x8293, 0x8295, 0x8296, 0x8297, 0x8298, 0x829A};
constexpr uint16_t kSmallHira[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC};
constexpr uint16_t kLargeHira[] = {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82C2, 0x82E2, 0x82E4, 0x82E6, 0x82ED};
constexpr uint16_t kSmallKata[] = {0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E};
// The last two entries pair with 0x8395 and 0x8396, which lie past kKataLast and so come out as
// type 3; SizeThresholds picks those two up by code.
constexpr uint16_t kLargeKata[] = {0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x8363,
                                   0x8384, 0x8386, 0x8388, 0x838F, 0x834A, 0x8350};

template <typename T>
bool In(const T& set, uint16_t code) {
    return std::find(std::begin(set), std::end(set), code) != std::end(set);
}
}  // namespace

int ClassifyCodeType(uint16_t code, int* index) {
    int type = 3;
    // Kanji and the digits 2 to 9 set only the type, so their place stays the raw code too.
    int place = code;
    if (code >= kUpperFirst && code <= kUpperLast) {
        type = In(kTwinUpper, code) ? 16 : -1;
        place = code - kUpperFirst;
    } else if (code >= kLowerFirst && code <= kLowerLast) {
        type = In(kTwinLower, code) ? 16 : -2;
        place = code - kLowerFirst;
    } else if (code >= kHiraFirst && code <= kHiraLast) {
        type = In(kSmallHira, code) ? 8 : In(kLargeHira, code) ? 7 : 5;
        place = code - kHiraFirst;
    } else if (code >= kKataFirst && code <= kKataLast) {
        type = In(kSmallKata, code) ? 10 : In(kLargeKata, code) ? 9 : 6;
        // Closes the hole: 0x837E gives 62 and 0x8380 gives 0x8380 - 0x8341 = 63.
        place = code < kKataGap ? code - kKataFirst : code - (kKataFirst + 1);
    } else if (code >= kFirstKanjiCode) {
        type = 11;
    } else if (code >= kDigitTwoFirst && code <= kDigitNineLast) {
        type = 15;
    }
    if (index) *index = place;
    return type;
}

SizeGroup SizeGroupOf(uint16_t code) {
    switch (ClassifyCodeType(code, nullptr)) {
        // Kanji count with hiragana, so in ChooseByNeighbours a neighbour of either kind supports
        // the same group.
        case 5: case 7: case 8: case 11: return SizeGroup::Japanese;
        case 6: case 9: case 10: return SizeGroup::Katakana;
        case 16: case -1: case -2: return SizeGroup::Latin;
        // Digits land here with type 3; ChooseByNeighbours leaves such a character alone and stops
        // its nominee scan at one.
        default: return SizeGroup::Other;
    }
}
