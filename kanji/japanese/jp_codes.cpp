// Code classes of the Japanese rules: the kanji numerals, the counters that
// follow numbers, dashes, and the category guard of replacements.
#include "kanji/japanese/jp_codes.h"

#include <algorithm>
#include <iterator>

#include "kanji/common/setup/category_services.h"

namespace jp {

namespace {
// 〇 一 二 三 四 五 六 七 八 九 十 百 千 万 億 兆, sorted.
constexpr uint16_t kKanjiNumerals[] = {0x815A, 0x88EA, 0x89AD, 0x8BE3, 0x8CDC, 0x8E4F, 0x8E6C, 0x8EB5,
                                       0x8F5C, 0x90E7, 0x929B, 0x93F1, 0x94AA, 0x9553, 0x969C, 0x985A};
// 円 億 月 行 号 才 字 時 次 条 千 銭 台 着 兆 通 日 年 倍 秒 部 分 頁 枚 万 名, sorted.
constexpr uint16_t kCounters[] = {0x897E, 0x89AD, 0x8C8E, 0x8D73, 0x8D86, 0x8DCB, 0x8E9A, 0x8E9E, 0x8E9F,
                                  0x8FF0, 0x90E7, 0x914B, 0x91E4, 0x9285, 0x929B, 0x92CA, 0x93FA, 0x944E,
                                  0x947B, 0x9562, 0x9594, 0x95AA, 0x95C5, 0x9687, 0x969C, 0x96BC};
static_assert(std::size(kCounters) == 26);

template <size_t N>
bool InSorted(const uint16_t (&table)[N], uint16_t c) {
    return std::binary_search(std::begin(table), std::end(table), c);
}
}  // namespace

bool IsKanjiNumeral(uint16_t c) { return InSorted(kKanjiNumerals, c); }
bool IsCounter(uint16_t c) { return InSorted(kCounters, c); }

bool IsDash(uint16_t c, bool horizontal) {
    return c == kLongVowel || c == 0x815C || c == 0x815D || c == 0x817C || (horizontal && c == 0x88EA);
}

bool CategoryEnabled(uint16_t code) {
    const int index = FindCategoryByCode(code);
    return index >= 0 && index < kMaxCategories && CategoryEnable && CategoryEnable[index] != 0;
}

}  // namespace jp
