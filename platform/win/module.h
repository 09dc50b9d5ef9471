// Module loading in place of the Windows loader: dlopen with local binding,
// and look-up by the Windows spelling of a name. Windows module names map to
// Linux file names ("kanji.dll" -> "libkanji.so") and decorated export names
// to their ELF form ("_ZOKCharRecog@20" -> "_ZOKCharRecog$20",
// "?Name@@..." -> "Name") in one place.
#pragma once
#include <string>
#include "platform/export.h"

struct ZokModule;

// Maps a module file name (with or without a directory) to its Linux name.
ZOK_VISIBLE std::string ZokMapModuleName(const std::string& windowsName);
// Maps an exported name to the symbol it has here.
ZOK_VISIBLE std::string ZokMapSymbolName(const std::string& windowsName);

// Loads a module by path or by name (RTLD_NOW | RTLD_LOCAL); null on failure,
// with the reason in ZokModuleError().
ZOK_API ZokModule* ZokLoadLibrary(const char* path);
ZOK_API void* ZokGetProcAddress(ZokModule* module, const char* windowsName);
ZOK_API void ZokFreeLibrary(ZokModule* module);
ZOK_API const char* ZokModuleError();
// The directory of the running program, without a trailing '/'.
ZOK_VISIBLE std::string ZokProgramDirectory();
