// Text conversions at the edges of the system: wide (32-bit) and UTF-16
// strings to UTF-8 where a path is opened or a message printed, and back.
#pragma once
#include <string>

#include "platform/export.h"

namespace basis {
// Invalid characters become '?'.
ZOK_VISIBLE std::string WideToUtf8(const wchar_t* text);
ZOK_VISIBLE std::wstring Utf8ToWide(const std::string& text);
// Surrogate pairs are joined; a lone surrogate becomes '?'.
ZOK_VISIBLE std::string Utf16ToUtf8(const char16_t* text);
}  // namespace basis
