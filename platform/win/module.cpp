// dlopen-based module loading with the Windows-to-Linux name mapping.
#include "platform/win/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

// Owns one dlopen reference: ZokLoadLibrary allocates it, and ZokFreeLibrary closes the handle and
// deletes it, so the pointer must not be used afterwards.
struct ZokModule {
    void* handle;
};

namespace {
// Text of the latest recorded failure. A later success does not clear it, and the pointer
// ZokModuleError returns holds only until the next failure rewrites the string.
std::string g_lastError;

std::string Lower(std::string s) {
    // Taking unsigned char matters: tolower is undefined for negative values, which bytes above
    // 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

std::string ZokMapModuleName(const std::string& windowsName) {
    std::string path = windowsName;
    std::replace(path.begin(), path.end(), '\\', '/');
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string lower = Lower(file);
    // "bin\Kanji.DLL" becomes "bin/libkanji.so"; the directory keeps its case, as does a file name
    // without the suffix. The size test leaves a bare ".dll" as it is.
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".dll") == 0) {
        file = "lib" + lower.substr(0, lower.size() - 4) + ".so";
    }
    return dir + file;
}

std::string ZokMapSymbolName(const std::string& windowsName) {
    if (!windowsName.empty() && windowsName[0] == '?') {
        // For "?Name@@YAXXZ" end is 5, so the four characters from index 1 give "Name"; without an
        // '@' everything after the '?' is kept.
        const auto end = windowsName.find('@');
        return windowsName.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    std::string name = windowsName;
    std::replace(name.begin(), name.end(), '@', '$');
    return name;
}

ZOK_API ZokModule* ZokLoadLibrary(const char* path) {
    if (!path || !*path) {
        g_lastError = "no module name";
        return nullptr;
    }
    const std::string mapped = ZokMapModuleName(path);
    void* handle = dlopen(mapped.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        g_lastError = why ? why : "dlopen failed";
        return nullptr;
    }
    return new ZokModule{handle};
}

ZOK_API void* ZokGetProcAddress(ZokModule* module, const char* windowsName) {
    if (!module || !windowsName) return nullptr;
    // Drops any older error, so that the dlerror below reports on this dlsym alone.
    dlerror();
    void* symbol = dlsym(module->handle, ZokMapSymbolName(windowsName).c_str());
    if (!symbol) {
        const char* why = dlerror();
        g_lastError = why ? why : "symbol not found";
    }
    return symbol;
}

ZOK_API void ZokFreeLibrary(ZokModule* module) {
    if (!module) return;
    dlclose(module->handle);
    delete module;
}

ZOK_API const char* ZokModuleError() { return g_lastError.c_str(); }

std::string ZokProgramDirectory() {
    char buffer[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned count.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}
