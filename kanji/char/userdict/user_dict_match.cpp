// The classifier's use of the user character dictionary: the registered
// pattern nearest to a box's mesh feature among the codes that may be
// output, and the bar rules that decide whether such a hit may replace the
// classifier's first code (a bar-shaped hit only replaces a bar of the same
// direction, and a bar is only replaced by one).
#include "kanji/common/codes/bar_bracket_codes.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/char/userdict/user_dict.h"
#include "kanji/imagelib/image/byte_tables.h"

namespace {
constexpr int32_t kStartDistance = 49 * 255 * 255;  // above any real distance
constexpr int32_t kHitLimit = 30000;
constexpr int kSquareOffset = 255;  // ZOKSqr_table[255 + d] = d * d
}  // namespace

namespace udict {
bool AcceptUserDictHit(uint16_t hit, uint16_t first) {
    if (IsVerticalBarCode(hit)) return IsVerticalBarCode(first) != 0;
    if (IsVerticalBarCode(first)) return false;
    if (IsHorizontalBarCode(hit)) return IsHorizontalBarCode(first) != 0;
    return !IsHorizontalBarCode(first);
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
