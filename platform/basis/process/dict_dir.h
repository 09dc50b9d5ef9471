// Where the dictionary files are: the environment variable ZOK_DICT_DIR, else
// the "dic" folder beside the support library itself (the build's dictionary
// folder only when the library cannot find its own place).
#pragma once
#include <string>
#include "platform/basis/text/text_convert.h"
#include "platform/export.h"

// Wide path of the dictionary directory without a trailing separator, or null.
ZOK_API const wchar_t* ZOK2GetZOK_DICT_DIR();

namespace basis {
// The same directory as a UTF-8 path ("" when unknown).
ZOK_VISIBLE std::string DictionaryDirUtf8();
}  // namespace basis
