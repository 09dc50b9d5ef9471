// The character-class setting: turns a class word into the enabled classes,
// the category groups the classifier searches, and one enable byte per
// dictionary category.
//
// The classes are walked in ascending code order with one running category
// index that never goes back, so each class enables the run of categories
// whose codes fall in its range.
#include <cstring>

#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "common/zoksetch";
constexpr uint16_t kNoRangeEnd = 0xFFFF;

struct CharClassRange {
    uint16_t classBit;
    uint16_t firstCode;  // 0 when the class enables no codes
    uint16_t lastCode;   // kNoRangeEnd: to the end of the category list
    uint16_t groupBits;
};

constexpr CharClassRange kClassRanges[] = {
    {kClassSymbols, 0x8141, 0x81F7, 0x0040},
    {kClassUserDefined, 0, 0, 0x0000},
    {kClassDigits, 0x824F, 0x8258, 0x0001},
    {kClassLatin, 0x8260, 0x829A, 0x0006},
    {kClassHiragana, 0x829F, 0x82F1, 0x0010},
    {kClassKatakana, 0x8340, 0x8396, 0x0020},
    {kClassOtherSymbols, 0x83A1, 0x8857, 0x0088},
    {kClassKanji, 0x889F, kNoRangeEnd, 0x0300},
};

// Categories that stay disabled whatever the classes.
constexpr int kAlwaysDisabled[] = {394, 395, 396, 397, 398, 399, 400, 401, 402, 405,
                                   407, 408, 409, 410, 411, 413, 425};

constexpr uint32_t kForeignLocaleDefault = 0xB800;  // other symbols, symbols, digits, Latin
constexpr uint32_t kJapaneseDefault = 0xFF00;       // all eight classes
constexpr uint32_t kLatinAndDigits = 0x1800;
constexpr uint32_t kDigitsOnly = 0x1000;

uint32_t ChooseClassWord(uint32_t requested) {
    switch (requested) {
        case 0:
            switch (ZOKLocale) {
                case 1031: case 1033: case 1034: case 1036: case 1040: case 1046:
                    return kForeignLocaleDefault;
                default:
                    return kJapaneseDefault;
            }
        case 1: return kLatinAndDigits;
        case 2: return kDigitsOnly;
        default: return requested;
    }
}

// Number of categories the walk may visit: the loaded count, bounded by the
// enable table's size and by the null entry that ends the list.
int WalkLimit() {
    int limit = CategoryCount < kMaxCategories ? CategoryCount : kMaxCategories;
    for (int i = 0; i < limit; ++i) {
        if (!CategoryTable[i]) return i;
    }
    return limit < 0 ? 0 : limit;
}
}  // namespace

ZOK_API uint32_t ZOK2SetCharClass0(uint32_t classWord) {
    ZOK_LOG(kSource, "%d\n", static_cast<int>(classWord));
    ZOK_LOG(kSource, "\n");
    const uint32_t previous = static_cast<uint32_t>(static_cast<int32_t>(ZOKCharClass));

    ZOKSetSyosaiChar(nullptr, 0);
    ZOKCharClass = 0;
    ZOKCategoryGroup = 0;
    const uint32_t word = ChooseClassWord(classWord);

    // Before start-up and after shut-down the category tables do not exist:
    // the class word and group bits are still set.
    const bool haveTables = CategoryTable && CategoryEnable;
    if (haveTables) std::memset(CategoryEnable, 0, kMaxCategories);
    const int limit = haveTables ? WalkLimit() : 0;

    int i = 0;
    for (const auto& range : kClassRanges) {
        if (!(word & range.classBit)) continue;
        ZOKCharClass = static_cast<int16_t>(static_cast<uint16_t>(ZOKCharClass) | range.classBit);
        ZOKCategoryGroup = static_cast<uint16_t>(ZOKCategoryGroup | range.groupBits);
        if (!haveTables || range.firstCode == 0) continue;
        while (i < limit && CategoryCode(i) < range.firstCode) ++i;
        if (i >= limit) {
            ZOK_LOG(kSource, "\n");
            return previous;
        }
        while (i < limit && CategoryCode(i) <= range.lastCode) CategoryEnable[i++] = 1;
    }

    if (haveTables) {
        for (int index : kAlwaysDisabled) CategoryEnable[index] = 0;
    }
    ZOK_LOG(kSource, "\n");
    return previous;
}
