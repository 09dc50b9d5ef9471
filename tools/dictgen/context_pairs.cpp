// Same-shape sets, written as UTF-8 strings of characters that look alike
// in isolation. Each set is encoded to Shift-JIS once (UnicodeToSjis) and
// every member is mapped to one code of its set; two codes are the same
// shape when they map to the same code. A small kana joins the set of its
// large form, so ヵ, カ and 力 are one set.
#include "tools/dictgen/context_pairs.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/dictgen/char_classes.h"
#include "tools/glyphs/page_setter.h"

namespace dictgen {
namespace {

// A box is scaled to the feature's square, so the white square □ is ロ and
// 口 at another size, and a bar (ー, 一) fills its box like ■.
const char* const kSameShapeSets[] = {
    "へヘ", "ぺペ", "べベ", "ロ口□", "ニ二", "エ工", "カ力ヵ", "タ夕", "ト卜", "ム厶", "ハ八", "ー一■",
    // small forms and their large forms
    "ぁあ", "ぃい", "ぅう", "ぇえ", "ぉお", "っつ", "ゃや", "ゅゆ", "ょよ", "ゎわ",
    "ァア", "ィイ", "ゥウ", "ェエ", "ォオ", "ッツ", "ャヤ", "ュユ", "ョヨ", "ヮワ", "ヶケ",
};

// Shift-JIS code -> one code of its same-shape set. Sets that share a
// character (エ with 工 and with ェ) are merged.
std::unordered_map<uint16_t, uint16_t> BuildSetMap() {
    std::unordered_map<uint16_t, uint16_t> map;
    for (const char* set : kSameShapeSets) {
        std::u32string chars;
        if (!zokglyphs::DecodeUtf8(set, &chars)) continue;
        std::vector<uint16_t> codes;
        for (char32_t c : chars)
            if (const uint16_t code = zokglyphs::UnicodeToSjis(c); code != 0) codes.push_back(code);
        if (codes.empty()) continue;
        uint16_t into = codes[0];
        for (uint16_t code : codes)
            if (const auto it = map.find(code); it != map.end()) into = it->second;
        std::vector<uint16_t> merged;  // the representatives joined into `into`
        for (uint16_t code : codes)
            if (const auto it = map.find(code); it != map.end()) merged.push_back(it->second);
        for (auto& [code, rep] : map)
            if (std::find(merged.begin(), merged.end(), rep) != merged.end()) rep = into;
        for (uint16_t code : codes) map[code] = into;
    }
    return map;
}

}  // namespace

uint16_t SameShapeKey(uint16_t code) {
    static const std::unordered_map<uint16_t, uint16_t> map = BuildSetMap();
    code = FullWidthForm(code);
    const auto it = map.find(code);
    return it == map.end() ? code : it->second;
}

bool SameShapeInIsolation(uint16_t a, uint16_t b) { return SameShapeKey(a) == SameShapeKey(b); }

}  // namespace dictgen
