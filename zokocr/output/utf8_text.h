// The code points of a UTF-8 text, for the error rate and the PDF's
// ToUnicode map: each sequence of one to four bytes decoded as it stands,
// and a malformed or cut-off byte counted as one U+FFFD.
#pragma once
#include <string>

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string CodePointsOf(const std::string& utf8);
