// Character-size revision of one text line: look-alike characters that
// differ only by size or by their neighbours (upper/lower-case twins, small
// and large kana, digits and letters, dashes, kanji/katakana twins) are
// decided from the line's height statistics and the neighbouring codes.
#pragma once
#include <cstdint>

#include "kanji/common/objects/zok_char.h"
#include "platform/export.h"

// Revises the boxes charBox[first], then along the next indices while the
// index is below last. Returns last + 1, or -1 when it gave up (a chosen
// neighbour nominee not enabled, or a broken box index) with no box changed.
ZOK_API int ReviseCharSize(int first, int last, bool horizontal);

constexpr int kSizeListMax = 6000;  // characters per height list

// Computes the Latin, hiragana and katakana thresholds of the list from
// `first` on, applies the case and kana size choices, and returns TL.
int SizeThresholds(ZOKChar* first);
// Thresholds of the last SizeThresholds call (for diagnosis and tests).
struct SizeThresholdValues {
    int latin, hiragana, katakana;
};
SizeThresholdValues LastSizeThresholds();

// The neighbour choice: selects, for each character, the earliest close
// nominee of the size group its neighbours share more often; false (with
// selections possibly made) when a chosen code is not enabled.
bool ChooseByNeighbours(ZOKChar* first);

// The per-code rules over the list, with the line's Latin threshold TL;
// each line's Latin typography is measured from its letters (latin_line.h),
// its capital height given by `capitalHeight` instead when above 0.
void ReviseCharCodes(ZOKChar* first, int latinThreshold, int capitalHeight = 0);
