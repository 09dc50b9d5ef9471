// Same-shape sets, written as UTF-8 strings of characters that look alike
// in isolation. Each set is encoded to Shift-JIS once (UnicodeToSjis) and
// every member is mapped to the set's first code; two codes are the same
// shape when they map to the same code. A small kana joins the set of its
// large form, so ヵ, カ and 力 are one set.
#include "tools/dictgen/bench/context_pairs.h"

#include <string>
#include <unordered_map>

#include "tools/dictgen/bench/char_classes.h"
#include "tools/glyphs/page_setter.h"

namespace bench {
namespace {

const char* const kSameShapeSets[] = {
    "へヘ", "ぺペ", "べベ", "ロ口", "ニ二", "エ工", "カ力ヵ", "タ夕", "ト卜", "ム厶", "ハ八", "ー一",
    // small forms and their large forms
    "ぁあ", "ぃい", "ぅう", "ぇえ", "ぉお", "っつ", "ゃや", "ゅゆ", "ょよ", "ゎわ",
    "ァア", "ィイ", "ゥウ", "ェエ", "ォオ", "ッツ", "ャヤ", "ュユ", "ョヨ", "ヮワ", "ヶケ",
};

// Shift-JIS code -> the first code of its same-shape set.
std::unordered_map<uint16_t, uint16_t> BuildSetMap() {
    std::unordered_map<uint16_t, uint16_t> map;
    for (const char* set : kSameShapeSets) {
        std::u32string chars;
        if (!zokglyphs::DecodeUtf8(set, &chars) || chars.empty()) continue;
        const uint16_t first = zokglyphs::UnicodeToSjis(chars[0]);
        if (first == 0) continue;
        for (char32_t c : chars)
            if (const uint16_t code = zokglyphs::UnicodeToSjis(c); code != 0) map[code] = first;
    }
    return map;
}

uint16_t SetOf(uint16_t code) {
    static const std::unordered_map<uint16_t, uint16_t> map = BuildSetMap();
    code = FullWidthForm(code);
    const auto it = map.find(code);
    return it == map.end() ? code : it->second;
}

}  // namespace

bool SameShapeInIsolation(uint16_t a, uint16_t b) { return SetOf(a) == SetOf(b); }

}  // namespace bench
