// Narrow text to UTF-16 for the front end's exports: a string in a Windows
// code page, and one Shift-JIS character code.
#pragma once
#include <cstdint>
#include "platform/export.h"

namespace tools {
// A new zero-ended UTF-16 string of `text` read in `codePage`, to be freed
// with tools::Delete. Code pages 0 (the system's narrow text), 1, 2 and 3
// (the OEM, Mac and thread code pages) and 65001 read UTF-8, the narrow text
// of this system's hosts; 932 reads Shift-JIS (CP932); any other number n
// reads iconv's "CPn". A byte sequence the code page cannot read becomes
// U+FFFD, as Windows' conversion does. Null for null text, a code page iconv
// does not know, or a memory failure.
ZOK_VISIBLE char16_t* unicode(const char* text, uint32_t codePage);
// The UTF-16 character of one Shift-JIS (CP932) code: codes below 0x100 are
// one byte (ASCII, half-width katakana), others lead byte high. 0 gives 0;
// a code CP932 does not assign gives U+FFFD.
ZOK_VISIBLE char16_t unicode(uint16_t sjisCode);
// Frees a string made by tools::unicode; null is allowed.
ZOK_VISIBLE void Delete(char16_t* text);
}  // namespace tools
