// The dictionary directory, found on each call from the environment or from
// the location of this library (dladdr).
#include "platform/basis/process/dict_dir.h"

#include "platform/basis/text/text_convert.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {
std::wstring g_dictDirWide;

std::string DirectoryOfThisLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ZOK2GetZOK_DICT_DIR), &info) == 0 || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash);
}

}  // namespace

namespace basis {

std::string DictionaryDirUtf8() {
    if (const char* env = std::getenv("ZOK_DICT_DIR"); env && *env) {
        std::string dir = env;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    std::string own = DirectoryOfThisLibrary();
    if (!own.empty()) return own + "/dic";
#ifdef ZOK_DEFAULT_DIC_DIR
    return ZOK_DEFAULT_DIC_DIR;
#else
    return {};
#endif
}

}  // namespace basis

ZOK_API const wchar_t* ZOK2GetZOK_DICT_DIR() {
    const std::string dir = basis::DictionaryDirUtf8();
    if (dir.empty()) return nullptr;
    g_dictDirWide = basis::Utf8ToWide(dir);
    return g_dictDirWide.c_str();
}
