// The dictionary directory, found on each call: ZOK_DICT_DIR when set; else
// the first that exists of dic/ beside this library (the build tree),
// the installed tree's dictionary directory reached from this library's
// directory (ZOK_INSTALLED_DIC_RELATIVE: from <libdir>/zokocr to
// <datadir>/zokocr/dic, so that a tree moved to any prefix finds its own),
// and the folder the build was configured with (ZOK_DEFAULT_DIC_DIR).
#include "platform/basis/process/dict_dir.h"

#include "platform/basis/text/text_convert.h"

#include <dlfcn.h>
#include <sys/stat.h>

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

bool IsDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

namespace basis {

std::string DictionaryDirUtf8() {
    if (const char* env = std::getenv("ZOK_DICT_DIR"); env && *env) {
        std::string dir = env;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    const std::string own = DirectoryOfThisLibrary();
    if (!own.empty() && IsDirectory(own + "/dic")) return own + "/dic";
#ifdef ZOK_INSTALLED_DIC_RELATIVE
    if (!own.empty() && IsDirectory(own + "/" ZOK_INSTALLED_DIC_RELATIVE)) return own + "/" ZOK_INSTALLED_DIC_RELATIVE;
#endif
#ifdef ZOK_DEFAULT_DIC_DIR
    if (IsDirectory(ZOK_DEFAULT_DIC_DIR)) return ZOK_DEFAULT_DIC_DIR;
#endif
    return own.empty() ? std::string() : own + "/dic";
}

}  // namespace basis

ZOK_API const wchar_t* ZOK2GetZOK_DICT_DIR() {
    const std::string dir = basis::DictionaryDirUtf8();
    if (dir.empty()) return nullptr;
    g_dictDirWide = basis::Utf8ToWide(dir);
    return g_dictDirWide.c_str();
}
