// The classifier's use of the user character dictionary: the registered
// pattern nearest to a box's mesh feature among the codes that may be
// output, and the bar rules that decide whether such a hit may replace the
// classifier's first code (a bar-shaped hit only replaces a bar of the same
// direction, and a bar is only replaced by one).
#include "kanji/common/category_services.h"
#include "kanji/char/userdict/user_dict.h"
#include "kanji/imagelib/byte_tables.h"

namespace {
constexpr int32_t kStartDistance = 49 * 255 * 255;  // above any real distance
constexpr int32_t kHitLimit = 30000;
constexpr int kSquareOffset = 255;  // ZOKSqr_table[255 + d] = d * d

// The bar-shaped codes of segmentation's bar tests.
bool IsVerticalBar(uint16_t code) {
    switch (code) {
        case 0x8149: case 0x8162: case 0x8268: case 0x8250: case 0x8289: case 0x828C: return true;
        default: return false;
    }
}

bool IsHorizontalBar(uint16_t code) {
    switch (code) {
        case 0x815B: case 0x815C: case 0x815D: case 0x817C: case 0x88EA: case 0x8151: return true;
        default: return false;
    }
}
}  // namespace

namespace udict {
bool AcceptUserDictHit(uint16_t hit, uint16_t first) {
    if (IsVerticalBar(hit)) return IsVerticalBar(first);
    if (IsVerticalBar(first)) return false;
    if (IsHorizontalBar(hit)) return IsHorizontalBar(first);
    return !IsHorizontalBar(first);
}
}  // namespace udict

int JcUD_Match(const uint8_t* mesh, uint16_t* code) {
    if (code) *code = 0;
    const udict::Table<udict::Pattern>& patterns = udict::g_dict.patterns;
    if (!mesh || !patterns.records) return 0;
    int32_t best = kStartDistance;
    uint16_t bestCode = 0;
    for (int i = 0; i < patterns.count; ++i) {
        const udict::Pattern& p = patterns.records[i];
        if (!IsCodeEnabled(p.code)) continue;
        int32_t d = 0;
        for (int c = 0; c < udict::kMeshBytes; ++c) d += ZOKSqr_table[kSquareOffset + mesh[c] - p.mesh[c]];
        if (d <= best) {  // equal distances: the later pattern wins
            best = d;
            bestCode = p.code;
        }
    }
    if (code) *code = bestCode;
    return bestCode != 0 && best < kHitLimit ? 1 : 0;
}
