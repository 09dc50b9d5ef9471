// Test helpers: CP932 conversions through glibc's iconv, the independent
// reference for the engine's Shift-JIS tables.
#pragma once
#include <cstdint>
#include <string>

namespace cp932 {
// The Unicode scalar of a Shift-JIS code (one byte when below 0x100), or 0
// when iconv does not convert it.
char32_t ToUnicode(uint16_t code);
// The Shift-JIS code of a Unicode scalar, or 0 when CP932 has none.
uint16_t FromUnicode(char32_t u);
// The Shift-JIS code of one character given as UTF-8, or 0.
uint16_t FromUtf8(const std::string& utf8);
// UTF-8 text of a Shift-JIS code ("" when it does not convert).
std::string ToUtf8(uint16_t code);
}  // namespace cp932
