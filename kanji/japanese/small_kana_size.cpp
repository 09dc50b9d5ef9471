// Small kana by size: the smallest box already read as each small kana in
// the line is the measure; a large kana whose box is within 20% of it is
// read as the small form.
#include <iterator>

#include "kanji/common/setup/category_services.h"
#include "kanji/japanese/correction_rules.h"
#include "kanji/common/codes/kana_roman_table.h"

namespace {
struct SmallKanaArea {
    uint16_t code;
    int32_t smallest;  // dots squared; 0 = none seen (kept in 32 bits: a 16-bit product wraps)
};
// ぁ ぃ ぅ ぇ ぉ っ ゃ ゅ ょ ゎ ァ ィ ゥ ェ ォ ッ ャ ュ ョ ヮ; the large kana is code + 1.
SmallKanaArea smallKanaAreaTable[] = {
    {0x829F, 0}, {0x82A1, 0}, {0x82A3, 0}, {0x82A5, 0}, {0x82A7, 0}, {0x82C1, 0}, {0x82E1, 0},
    {0x82E3, 0}, {0x82E5, 0}, {0x82EC, 0}, {0x8340, 0}, {0x8342, 0}, {0x8344, 0}, {0x8346, 0},
    {0x8348, 0}, {0x8362, 0}, {0x8383, 0}, {0x8385, 0}, {0x8387, 0}, {0x838E, 0}};
constexpr int kTolerancePercent = 120;

SmallKanaArea* EntryOf(uint16_t code) {
    for (SmallKanaArea& e : smallKanaAreaTable)
        if (e.code == code) return &e;
    return nullptr;
}
int32_t AreaOf(const _ZOK_CandInf* r) { return static_cast<int32_t>(r->rect.width) * r->rect.height; }
}  // namespace

int IsSmallTsu(uint16_t code) {
    if (!IsHiraganaCode(code) && !IsKatakanaCode(code)) return 0;
    return KanaRomanKatakanaView(code)[2] == kMarkSmallTsu ? 1 : 0;
}

void CsFixSmallKanaBySize(_ZOK_CandInf* chain) {
    for (SmallKanaArea& e : smallKanaAreaTable) e.smallest = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        SmallKanaArea* e = EntryOf(r->nominee[0].code);
        if (!e) continue;
        const int32_t a = AreaOf(r);
        if (e->smallest == 0 || e->smallest > a) e->smallest = a;
    }
    for (_ZOK_CandInf* r = chain; r; r = r->next) {
        const uint16_t code = r->nominee[0].code;
        if (code == 0) continue;
        const SmallKanaArea* e = EntryOf(static_cast<uint16_t>(code - 1));
        if (!e || e->smallest == 0) continue;
        const int64_t a = AreaOf(r), big = e->smallest;
        if (big * 100 / kTolerancePercent <= a && a < big * kTolerancePercent / 100) {
            MoveCodeToFirst(r, e->code);
            r->flags &= static_cast<uint16_t>(~kFlagSettled);
        }
    }
}
