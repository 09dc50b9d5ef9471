// Rival groups (see rival_groups.h): categories are joined through keys (the
// code's same-shape set, and its voicing family), with a union-find over
// the categories so that chains of shared keys become one group.
#include "tools/dictgen/rival_groups.h"

#include <numeric>
#include <unordered_map>

#include "tools/dictgen/context_pairs.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace dictgen {
namespace {

constexpr char32_t kKatakanaToHiragana = 0x60;  // ア U+30A2 - あ U+3042
constexpr char32_t kFirstKatakana = 0x30A1, kLastKatakana = 0x30F6;
// Hiragana runs where a kana and its voiced form alternate (か が ... ぢ,
// つ づ ... ど), the h row of kana, voiced and semi-voiced forms (は ば ぱ
// ... ほ ぼ ぽ), and u with vu.
constexpr char32_t kKaRow = 0x304B, kLastKaRow = 0x3062;
constexpr char32_t kTsuRow = 0x3064, kLastTsuRow = 0x3069;
constexpr char32_t kHaRow = 0x306F, kLastHaRow = 0x307D;
constexpr char32_t kU = 0x3046, kVu = 0x3094;

int Find(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

char32_t VoicingFamilyBase(char32_t c) {
    const bool katakana = c >= kFirstKatakana && c <= kLastKatakana;
    const char32_t h = katakana ? c - kKatakanaToHiragana : c;
    char32_t base = 0;
    if (h >= kKaRow && h <= kLastKaRow) base = h - (h - kKaRow) % 2;
    else if (h >= kTsuRow && h <= kLastTsuRow) base = h - (h - kTsuRow) % 2;
    else if (h >= kHaRow && h <= kLastHaRow) base = h - (h - kHaRow) % 3;
    else if (h == kU || h == kVu) base = kU;
    if (base == 0) return 0;
    return katakana ? base + kKatakanaToHiragana : base;
}

std::vector<int> RivalGroups(const std::vector<uint16_t>& codes, bool voicingFamilies) {
    const int n = static_cast<int>(codes.size());
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    std::unordered_map<uint32_t, int> firstOfKey;
    constexpr uint32_t kFamilyKeys = 0x10000u;  // family keys lie above the 16-bit codes
    auto join = [&](uint32_t key, int i) {
        const auto [it, fresh] = firstOfKey.emplace(key, i);
        if (!fresh) parent[Find(parent, i)] = Find(parent, it->second);
    };
    for (int i = 0; i < n; ++i) {
        join(SameShapeKey(codes[i]), i);
        if (!voicingFamilies) continue;
        if (const char32_t base = VoicingFamilyBase(zokglyphs::SjisToUnicode(codes[i])); base != 0)
            join(kFamilyKeys + base, i);
    }
    std::vector<int> groups(n);
    for (int i = 0; i < n; ++i) groups[i] = Find(parent, i);
    return groups;
}

}  // namespace dictgen
