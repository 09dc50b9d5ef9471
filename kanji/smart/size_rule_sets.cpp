// Membership tests of the rule code sets: ranges where the set is a range,
// short sorted-free lists otherwise.
#include "kanji/smart/size_rule_sets.h"

#include <algorithm>
#include <iterator>

namespace sizerule {
namespace {
bool In(uint16_t c, uint16_t lo, uint16_t hi) { return c >= lo && c <= hi; }

template <typename T>
bool Has(const T& set, uint16_t c) {
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

// 〇 一 二 三 四 五 六 七 八 九 十 百 千 万 億 兆
constexpr uint16_t kNumerals[] = {0x815A, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5,
                                  0x94AA, 0x8BE3, 0x8F5C, 0x9553, 0x90E7, 0x969C, 0x89AD, 0x929B};
// 円 億 月 行 号 才 字 時 次 条 千 銭 台 着 兆 通 日 年 倍 般 番 秒 部 分 頁 本 枚 万 名
constexpr uint16_t kCounters[] = {0x897E, 0x89AD, 0x8C8E, 0x8D73, 0x8D86, 0x8DCB, 0x8E9A, 0x8E9E, 0x8E9F, 0x8FF0,
                                  0x90E7, 0x914B, 0x91E4, 0x9285, 0x929B, 0x92CA, 0x93FA, 0x944E, 0x947B, 0x94CA,
                                  0x94D4, 0x9562, 0x9594, 0x95AA, 0x95C5, 0x967B, 0x9687, 0x969C, 0x96BC};
constexpr uint16_t kSquareBefore[] = {kSquare, kExists, kKanjiKuchi, kKanjiNi, kKanjiChikara};
constexpr uint16_t kSquareAfter[] = {kSquare, kExists, kKanjiKuchi, kKanjiChikara};
constexpr uint16_t kSigns[] = {kYen, 0x907D, 0x91E6, 0x96F1};  // ￥ 図 第 約
}  // namespace

bool IsDigit(uint16_t c) { return In(c, kDigit0, kDigit9); }
bool IsDigitOrPoint(uint16_t c) { return IsDigit(c) || c == kComma || c == kPeriod; }
bool IsUpper(uint16_t c) { return In(c, kUpperA, kUpperZ); }
bool IsLower(uint16_t c) { return In(c, kLowerA, kLowerZ); }
bool IsLatin(uint16_t c) { return IsUpper(c) || IsLower(c); }
bool IsGreek(uint16_t c) { return In(c, 0x839F, 0x83D6); }
bool IsKatakana(uint16_t c) { return In(c, 0x8340, 0x8394); }
bool IsKatakanaPlus(uint16_t c) { return IsKatakana(c) || c == kChoon; }
bool IsHiraganaPlus(uint16_t c) { return In(c, 0x829F, 0x82F1) || c == kChoon; }
bool IsKanji(uint16_t c) { return c >= 0x889F; }
bool IsDash4(uint16_t c) { return c == kChoon || c == kHorizBar || c == kHyphen || c == kMinus; }
bool IsDash5(uint16_t c) { return IsDash4(c) || c == kKanjiIchi; }
bool IsNumeral(uint16_t c) { return Has(kNumerals, c); }
bool IsCounter(uint16_t c) { return Has(kCounters, c); }
bool IsNumeralCounter(uint16_t c) { return IsNumeral(c) || IsCounter(c); }
bool IsSquareLikeBefore(uint16_t c) { return Has(kSquareBefore, c); }
bool IsSquareLikeAfter(uint16_t c) { return Has(kSquareAfter, c); }
bool IsSign(uint16_t c) { return Has(kSigns, c); }

}  // namespace sizerule
