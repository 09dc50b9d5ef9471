// The dictionary exports: guarded forwarders to the engine's user word
// dictionary, user character dictionary, user-defined characters and
// special-term dictionaries (17 while the engine is not bound), and two
// empty exports. The types are those of the functions they reach.
#pragma once
#include <cstdint>
#include <string>

#include "kanji/common/setup/kanji_entries.h"
#include "pagehub/include/pagehub.h"
#include "platform/export.h"

// The exports themselves are declared in the host header.

// True when text is well-formed UTF-8 (no overlong forms, surrogates or
// values above U+10FFFF).
bool IsValidUtf8(const char* text);
// UTF-16 to wide characters, surrogate pairs joined; an unpaired surrogate
// becomes U+FFFD.
std::wstring WidenUtf16(const char16_t* text);
