// Where the kanji begin among Shift-JIS codes: level-1 kanji start at
// 0x889F and level 2 and the extension rows follow, so the code-class tests
// of segmentation, recognition and the line passes take every code from
// here up as a kanji.
#pragma once

#include <cstdint>

inline constexpr uint16_t kFirstKanjiCode = 0x889F;
