// Where the dictionary files are: the environment variable ZOK_DICT_DIR, else
// the first folder that exists of the "dic" folder beside the support
// library, the installed tree's share/zokocr/dic reached from the library's
// own directory, and the build's dictionary folder.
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
