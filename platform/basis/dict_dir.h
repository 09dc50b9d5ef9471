// Where the dictionary files are: the environment variable ZOK_DICT_DIR, else
// the "dic" folder beside the support library itself.
#pragma once
#include <string>
#include "platform/export.h"

// Wide path of the dictionary directory without a trailing separator, or null.
ZOK_API const wchar_t* ZOK2GetZOK_DICT_DIR();

namespace basis {
// The same directory as a UTF-8 path ("" when unknown).
ZOK_VISIBLE std::string DictionaryDirUtf8();
// Wide path to UTF-8, for opening files; invalid characters become '?'.
ZOK_VISIBLE std::string WideToUtf8(const wchar_t* text);
ZOK_VISIBLE std::wstring Utf8ToWide(const std::string& text);
}  // namespace basis
