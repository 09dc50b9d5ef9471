// The detailed-check list: categories that join every shortlist, chosen by
// code. The codes arrive with their two bytes swapped.
#include "kanji/common/setup/category_services.h"
#include "kanji/char/classifier/classifier.h"
#include "platform/basis/process/debug_log.h"

uint16_t SyosaiCategories[kMaxSyosaiCategories] = {};
int SyosaiCount = 0;

namespace {
// First category with this code, searching until a null entry or the end.
int FirstCategoryWithCode(uint16_t code) {
    if (!CategoryTable) return -1;
    for (int i = 0; i < kMaxCategories && CategoryTable[i]; ++i) {
        if (CategoryTable[i][0] == code) return i;
    }
    return -1;
}
}  // namespace

ZOK_API int ZOKSetSyosaiChar(uint16_t* codes, int count) {
    try {
        SyosaiCount = 0;
        if (count > kMaxSyosaiCategories) return -1;
        if (count <= 0) return 0;
        if (!codes) return 2;
        for (int i = 0; i < count; ++i) {
            const uint16_t code = static_cast<uint16_t>((codes[i] << 8) | (codes[i] >> 8));
            const int index = FirstCategoryWithCode(code);
            if (index >= 0) SyosaiCategories[SyosaiCount++] = static_cast<uint16_t>(index);
        }
        return 0;
    } catch (...) {
        return -1;
    }
}
