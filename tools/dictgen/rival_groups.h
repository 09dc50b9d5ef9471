// Which categories the refinement of the means (refine.h) may set against
// each other. Categories of one code are one reading. Characters drawn the
// same in a box of their own (へ and ヘ, ロ and 口, ー and 一, ...) are told
// apart on the line by size and context, not by the classifier: separating
// their means would only chase the noise between their samples. With
// `voicingFamilies`, a kana and its voiced and semi-voiced forms (は, ば,
// ぱ) are left to the look-alike checks too, which look at the mark itself
// whenever the classifier ranks the family's members close.
#pragma once
#include <cstdint>
#include <vector>

namespace dictgen {

// The base kana of a voicing family (は for ば and ぱ, ウ for ヴ), the kana
// itself when it takes a mark, 0 for any other character.
char32_t VoicingFamilyBase(char32_t c);

// One group number per category; categories of one group are no rivals.
std::vector<int> RivalGroups(const std::vector<uint16_t>& codes, bool voicingFamilies);

}  // namespace dictgen
