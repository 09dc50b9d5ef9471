// Character rules of the command line and of PATH entries: where characters
// begin, and comparison regardless of letter case. Text is bytes in the
// code page of the locale: UTF-8 when the locale's character set is UTF-8,
// otherwise Shift-JIS (code page 932), the system's own character set. Only
// the single-byte ASCII letters have case; the bytes of a double-byte
// Shift-JIS character are compared as they are, so a trail byte that happens
// to be an ASCII letter is never folded.
#pragma once
#include <cstddef>
#include <string>

namespace pathreg {

enum class CodePage { kShiftJis, kUtf8 };

// The code page of the current LC_CTYPE locale.
CodePage CodePageOfLocale();

// Bytes of the character starting at text[pos] (1 or 2); pos < text.size().
size_t CharLength(const std::string& text, size_t pos, CodePage codePage);

// First position of needle in text that starts on a character boundary, or npos.
size_t FindText(const std::string& text, const std::string& needle, CodePage codePage);

// Equality regardless of ASCII letter case, character by character.
bool EqualNoCase(const std::string& a, const std::string& b, CodePage codePage);

}  // namespace pathreg
