// Contents of the constant code tables and their copy into the work memory.
#include "kanji/charseg/rules/punct_tables.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

// As globals without initializers these pointers start as NULL, and CsCodeInTable answers false
// for each until it is given an address.
uint16_t* csVoicedKana;
CsRangePair* csRatioWindows;
uint16_t* csLineLikeCodes;
uint16_t* csSmallMarkCodes;
uint16_t* csPunctMarkCodes;
CsRangePair* csRatioClasses;
uint16_t* csThinShapeCodes;
CsRangePair* csClassGroups;
uint16_t* csBracketOneCodes;
uint16_t* csDashCodes;
int16_t* csClassBits;
uint8_t* csBitMask;
int16_t* csClassNext;
int16_t* csClassFlag;
uint8_t* csEndMask;
uint16_t* csToriCodes;
uint8_t* csStartMask;
uint16_t* csOneCodesA;
uint16_t* csJCodes;
uint16_t* csKoNiCodes;
uint16_t* csOneCodesB;
uint16_t* csCommaRepeatCodes;
uint16_t* csSingleQuoteCodes;
uint16_t* csCommaPeriodCodes;
uint16_t* csKaCodesA;
uint16_t* csMaYoCodes;
uint16_t* csFiveSixCodes;
uint16_t* csRepeatMarkCodes;
uint16_t* csTsuCodes;
uint16_t* csKaCodesB;
uint16_t* csNineCode;
uint16_t* csNichiCode;
uint16_t* csOpenSquareCode;
uint16_t* csCloseSquareCode;
uint16_t* csHiraRepeatCode;
uint16_t* csKiCode;
uint16_t* csCloseCornerCode;
uint16_t* csDakutenCode;
uint16_t* csSoCode;
uint16_t* csKanaDashCodes;
uint16_t* csBSCodes;

namespace {

// ヾ ゞ, the voiced and half-voiced hiragana が..ぽ and katakana ガ..ポ, ヴ.
constexpr uint16_t kVoicedKana[] = {
    0x8153, 0x8155, 0x82AA, 0x82AC, 0x82AE, 0x82B0, 0x82B2, 0x82B4, 0x82B6, 0x82B8, 0x82BA, 0x82BC, 0x82BE, 0x82C0,
    0x82C3, 0x82C5, 0x82C7, 0x82CE, 0x82CF, 0x82D1, 0x82D2, 0x82D4, 0x82D5, 0x82D7, 0x82D8, 0x82DA, 0x82DB, 0x834B,
    0x834D, 0x834F, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359, 0x835B, 0x835D, 0x835F, 0x8361, 0x8364, 0x8366, 0x8368,
    0x836F, 0x8370, 0x8372, 0x8373, 0x8375, 0x8376, 0x8378, 0x8379, 0x837B, 0x837C, 0x8394};
// Each pair spans 2, but the list is not sorted: it climbs from 6 to 14, goes on from 18 to 22 and
// ends with 3 to 7. A search must not stop at the first pair above its value.
constexpr CsRangePair kRatioWindows[] = {{6, 8},   {7, 9},   {8, 10},  {9, 11}, {10, 12}, {11, 13}, {12, 14},
                                         {18, 20}, {19, 21}, {20, 22}, {3, 5},  {4, 6},   {5, 7}};
// ￣ ＿ ＿ ‘ ’ ー ― ‐ － 一 ％ Ｈ Ｌ 旧 □ 口 ⇔ ∞ 帥 Π ∥
constexpr uint16_t kLineLikeCodes[] = {0x8150, 0x8151, 0x8151, 0x8165, 0x8166, 0x815B, 0x815C,
                                       0x815D, 0x817C, 0x88EA, 0x8193, 0x8267, 0x826B, 0x8B8C,
                                       0x81A0, 0x8CFB, 0x81CC, 0x8187, 0x9083, 0x83AE, 0x8161};
// ， ． ・ ゛ ゜ ‘ ’ “ ” ° ′ ″
constexpr uint16_t kSmallMarkCodes[] = {0x8143, 0x8144, 0x8145, 0x814A, 0x814B, 0x8165,
                                        0x8166, 0x8167, 0x8168, 0x818B, 0x818C, 0x818D};
// ： ； ？ ！ ― ‐ ／ ＼ ∥ ｜ －
constexpr uint16_t kPunctMarkCodes[] = {0x8146, 0x8147, 0x8148, 0x8149, 0x815C, 0x815D,
                                        0x815E, 0x815F, 0x8161, 0x8162, 0x817C};
// The first three pairs share their bounds 9 and 11, so a value on a shared bound belongs to two
// pairs if both ends are taken as inside.
constexpr CsRangePair kRatioClasses[] = {{7, 9}, {9, 11}, {11, 13}, {18, 22}, {3, 6}};
// ゛ ゜ ° ー ― ‐ 一 工 八 夕
constexpr uint16_t kThinShapeCodes[] = {0x814A, 0x814B, 0x818B, 0x815B, 0x815C, 0x815D, 0x88EA, 0x8D48, 0x94AA, 0x975B};
constexpr CsRangePair kClassGroups[] = {{0, 2}, {2, 4}, {4, 6}, {7, 9}, {10, 12}};
// （ ） ｛ ｝ １ Ｉ ｌ
constexpr uint16_t kBracketOneCodes[] = {0x8169, 0x816A, 0x816F, 0x8170, 0x8250, 0x8268, 0x828C};
// ・ ー ― ‐ － 一
constexpr uint16_t kDashCodes[] = {0x8145, 0x815B, 0x815C, 0x815D, 0x817C, 0x88EA};
// 0x8000 is above the largest int16_t, so the braces would reject it without the cast. The cast
// keeps the bit pattern, and the entry reads as -32768 when used as a number.
constexpr int16_t kClassBits[] = {0x2000, 0, 0x4000, 0x6000, static_cast<int16_t>(0x8000), 0};
constexpr uint8_t kBitMask[] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr int16_t kClassNext[] = {0, 2, -1, -1};
constexpr int16_t kClassFlag[] = {1, 0, 1, 0};
// Together with kStartMask this cuts a run of dots out of one byte: dots 2 to 5, counted from the
// left, are kStartMask[2] & kEndMask[5] = 0x3F & 0xFC = 0x3C.
constexpr uint8_t kEndMask[] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
constexpr uint16_t kToriCodes[] = {0x82C6, 0x82E8, 0x8367, 0x838A};  // と り ト リ
constexpr uint8_t kStartMask[] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
// This one array fills both csOneCodesA and csOneCodesB, as kKaCodes does for its two pointers. An
// edit here changes both tables, though each has its own copy in the work memory.
constexpr uint16_t kOneCodes[] = {0x8250, 0x8268, 0x828C};  // １ Ｉ ｌ
constexpr uint16_t kJCodes[] = {0x816A, 0x8269, 0x98A6};    // ） Ｊ 丿
constexpr uint16_t kKoNiCodes[] = {0x82B1, 0x836A, 0x93F1}; // こ ニ 二
constexpr uint16_t kCommaRepeatCodes[] = {0x8141, 0x8152};  // 、 ヽ
constexpr uint16_t kSingleQuoteCodes[] = {0x8165, 0x8166};  // ‘ ’
constexpr uint16_t kCommaPeriodCodes[] = {0x8141, 0x8142};  // 、 。
constexpr uint16_t kKaCodes[] = {0x834A, 0x8395};           // カ ヵ
constexpr uint16_t kMaYoCodes[] = {0x82DC, 0x82E6};         // ま よ
constexpr uint16_t kFiveSixCodes[] = {0x8254, 0x8255};      // ５ ６
constexpr uint16_t kRepeatMarkCodes[] = {0x8152, 0x8154};   // ヽ ゝ
constexpr uint16_t kTsuCodes[] = {0x82C1, 0x82C2};          // っ つ
constexpr uint16_t kNineCode[] = {0x8258};                  // ９
constexpr uint16_t kNichiCode[] = {0x93FA};                 // 日
constexpr uint16_t kOpenSquareCode[] = {0x816D};            // ［
constexpr uint16_t kCloseSquareCode[] = {0x816E};           // ］
constexpr uint16_t kHiraRepeatCode[] = {0x8154};            // ゝ
constexpr uint16_t kKiCode[] = {0x834C};                    // キ
constexpr uint16_t kCloseCornerCode[] = {0x8176};           // 」
constexpr uint16_t kDakutenCode[] = {0x814A};               // ゛
constexpr uint16_t kSoCode[] = {0x835C};                    // ソ
// ー ― “ ” － 一 い に は ッ ハ バ パ …
constexpr uint16_t kKanaDashCodes[] = {0x815B, 0x815C, 0x8167, 0x8168, 0x817C, 0x88EA, 0x82A2,
                                       0x82C9, 0x82CD, 0x8362, 0x836E, 0x836F, 0x8370, 0x8163};
constexpr uint16_t kBSCodes[] = {0x8261, 0x8272};  // Ｂ Ｓ

// Builds the descriptor of one table from its pointer variable and its contents. The entry count
// is deduced from the array, so a longer or shorter list needs no number changed in this file.
template <auto* Global, typename T, size_t N>
constexpr CsConstTable Table(const T (&source)[N]) {
    // The pointer must have the same element type as the contents; otherwise the byte copy would
    // fill the work memory with entries that its readers take apart at the wrong size.
    static_assert(std::is_same_v<std::remove_pointer_t<decltype(Global)>, T*>);
    return {PointerSlot<Global>(), source, sizeof(T), N};
}

// The copy, the clearing and the code look-up all run from these four lists. A table missing here
// would get no contents, would keep its old pointer after a clear, and would match no code.
const CsConstTable kSecondLeading[] = {
    Table<&csVoicedKana>(kVoicedKana),         Table<&csRatioWindows>(kRatioWindows),
    Table<&csLineLikeCodes>(kLineLikeCodes),   Table<&csSmallMarkCodes>(kSmallMarkCodes),
    Table<&csPunctMarkCodes>(kPunctMarkCodes), Table<&csRatioClasses>(kRatioClasses),
    Table<&csThinShapeCodes>(kThinShapeCodes), Table<&csClassGroups>(kClassGroups),
    Table<&csBracketOneCodes>(kBracketOneCodes), Table<&csDashCodes>(kDashCodes),
    Table<&csClassBits>(kClassBits),           Table<&csBitMask>(kBitMask),
    Table<&csClassNext>(kClassNext),           Table<&csClassFlag>(kClassFlag),
    Table<&csEndMask>(kEndMask),               Table<&csToriCodes>(kToriCodes),
    Table<&csStartMask>(kStartMask),           Table<&csOneCodesA>(kOneCodes),
    Table<&csJCodes>(kJCodes),                 Table<&csKoNiCodes>(kKoNiCodes),
    Table<&csOneCodesB>(kOneCodes),            Table<&csCommaRepeatCodes>(kCommaRepeatCodes),
    Table<&csSingleQuoteCodes>(kSingleQuoteCodes),
};
const CsConstTable kSecondMiddle[] = {
    Table<&csCommaPeriodCodes>(kCommaPeriodCodes), Table<&csKaCodesA>(kKaCodes),
    Table<&csMaYoCodes>(kMaYoCodes),               Table<&csFiveSixCodes>(kFiveSixCodes),
    Table<&csRepeatMarkCodes>(kRepeatMarkCodes),   Table<&csTsuCodes>(kTsuCodes),
    Table<&csKaCodesB>(kKaCodes),
};
const CsConstTable kSecondSingles[] = {
    Table<&csNineCode>(kNineCode),         Table<&csNichiCode>(kNichiCode),
    Table<&csOpenSquareCode>(kOpenSquareCode), Table<&csCloseSquareCode>(kCloseSquareCode),
    Table<&csHiraRepeatCode>(kHiraRepeatCode), Table<&csKiCode>(kKiCode),
    Table<&csCloseCornerCode>(kCloseCornerCode), Table<&csDakutenCode>(kDakutenCode),
    Table<&csSoCode>(kSoCode),
};
const CsConstTable kFirst[] = {
    Table<&csKanaDashCodes>(kKanaDashCodes),
    Table<&csBSCodes>(kBSCodes),
};

template <size_t N>
const CsConstTable* Group(const CsConstTable (&group)[N], size_t* count) {
    if (count) *count = N;
    return group;
}

// The groups are named one by one here and again in CsCodeInTable, so a new group has to be added
// in both places as well as in CsConstTables.
void ForEachTable(void (*action)(const CsConstTable&)) {
    for (CsTableGroup g : {CsTableGroup::kSecondLeading, CsTableGroup::kSecondMiddle, CsTableGroup::kSecondSingles,
                           CsTableGroup::kFirst}) {
        size_t n = 0;
        const CsConstTable* tables = CsConstTables(g, &n);
        for (size_t i = 0; i < n; ++i) action(tables[i]);
    }
}

}  // namespace

const CsConstTable* CsConstTables(CsTableGroup group, size_t* count) {
    switch (group) {
        case CsTableGroup::kSecondLeading: return Group(kSecondLeading, count);
        case CsTableGroup::kSecondMiddle: return Group(kSecondMiddle, count);
        case CsTableGroup::kSecondSingles: return Group(kSecondSingles, count);
        case CsTableGroup::kFirst: return Group(kFirst, count);
    }
    // Reached only by a value outside the enumerators. The count of 0 keeps a caller's loop from
    // touching the NULL list.
    if (count) *count = 0;
    return nullptr;
}

void CsInitPunctTables() {
    ForEachTable([](const CsConstTable& t) {
        // The pointer is read at the time of the call, so a call after the tables have moved fills
        // the new place. The memory there must hold elementBytes * count bytes, 106 for the 53
        // voiced kana, because the copy checks no size.
        if (void* at = t.slot.read()) std::memcpy(at, t.source, t.elementBytes * t.count);
    });
}

void CsClearPunctTablePointers() {
    // Only the pointers are reset; no memory is released here. An address saved before the call no
    // longer matches any table, so CsCodeInTable then answers false for it.
    ForEachTable([](const CsConstTable& t) { t.slot.assign(nullptr); });
}

// A bare pointer carries no length, so the table is first found by comparing addresses with the
// current pointers, and its descriptor then gives the number of entries.
bool CsCodeInTable(const uint16_t* table, uint16_t code) {
    // This test must come before the search: a table that is not set up also has a NULL pointer,
    // would match a NULL argument, and its entries would then be read through NULL.
    if (!table) return false;
    for (CsTableGroup g : {CsTableGroup::kSecondLeading, CsTableGroup::kSecondMiddle, CsTableGroup::kSecondSingles,
                           CsTableGroup::kFirst}) {
        size_t n = 0;
        const CsConstTable* tables = CsConstTables(g, &n);
        for (size_t i = 0; i < n; ++i) {
            // The size test keeps tables of single bytes, such as the bit masks, from being read
            // as 16-bit codes.
            if (tables[i].slot.read() != table || tables[i].elementBytes != sizeof(uint16_t)) continue;
            // The entries compared are those in the work memory, not the constants above, so
            // CsInitPunctTables must have run since the pointers were set. With csKaCodesA, code
            // 0x8395 is found at k = 1.
            for (size_t k = 0; k < tables[i].count; ++k)
                if (table[k] == code) return true;
            // The search can end here because tables keep separate storage, even those with equal
            // codes: no other table has this address.
            return false;
        }
    }
    return false;
}
