// Conversion between printable ASCII and the full-width Shift-JIS forms.
#pragma once
#include <cstdint>

#include "platform/export.h"

constexpr int kAsciiTableSize = 94;  // the printable characters 0x21-0x7E

// The full-width code of a printable ASCII character, else 0.
ZOK_API uint16_t ZOKE_AscToSjis(char c);
// The ASCII character of a full-width digit, letter or listed mark, else 0.
ZOK_API char ZOKE2SjisToAsc(uint16_t code);
// Exported forwarding wrapper of ZOKE2SjisToAsc.
ZOK_API char ZOKE_SjisToAscWrapper(uint16_t code) ZOK_DECORATED("_ZOKE_SjisToAsc$4");

// The table entry of ASCII 0x21 + i.
extern const uint16_t kAsciiToSjisTable[kAsciiTableSize];
