// Registry read-modify-write of PATH. The data is read with the size asked
// first and one spare byte for a terminating NUL; trailing NULs end the
// string. A PATH that is not a plain or expandable string, or that holds a
// NUL inside its text, cannot be rewritten without damage and is refused as
// a failed query.
#include "pathreg/path_setup.h"

#include <cstdint>
#include <new>
#include <vector>

#include "pathreg/command_line.h"
#include "pathreg/exit_codes.h"
#include "pathreg/path_entries.h"
#include "platform/registry/registry.h"
#include "platform/win/shell_folders.h"

namespace pathreg {
namespace {

bool IsPathStringType(uint32_t type) { return type == ZOK_REG_SZ || type == ZOK_REG_EXPAND_SZ; }

// Closes the key on every way out.
struct KeyCloser {
    ZokHKey key;
    ~KeyCloser() { ZokRegCloseKey(key); }
};

// The program's steps; only allocations throw.
int Run(const std::string& commandLine, CodePage codePage) {
    const std::optional<Request> request = ParseCommandLine(commandLine, codePage);
    if (!request) {
        ZokOutputDebugString("Bad Argument\n");
        return PATHREG_EXIT_BAD_ARGUMENT;
    }

    ZokHKey key = nullptr;
    if (ZokRegOpenKeyEx(ZOK_HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, ZOK_KEY_QUERY_VALUE | ZOK_KEY_SET_VALUE, &key) !=
        ZOK_ERROR_SUCCESS) {
        ZokOutputDebugString("Failed To RegOpenKeyEx\n");
        return PATHREG_EXIT_OPEN_FAILED;
    }
    KeyCloser closer{key};

    uint32_t type = ZOK_REG_NONE;
    uint32_t size = 0;
    if (ZokRegQueryValueEx(key, kPathValue, nullptr, &type, nullptr, &size) != ZOK_ERROR_SUCCESS ||
        !IsPathStringType(type)) {
        ZokOutputDebugString("Failed To RegQueryValueEx(first)\n");
        return PATHREG_EXIT_QUERY_SIZE_FAILED;
    }

    std::string value;
    try {
        // The spare byte holds the NUL that a value stored without one lacks.
        std::vector<uint8_t> buffer(static_cast<size_t>(size) + 1, 0);
        uint32_t got = size;
        if (ZokRegQueryValueEx(key, kPathValue, nullptr, &type, buffer.data(), &got) != ZOK_ERROR_SUCCESS ||
            !IsPathStringType(type) || got > size) {
            ZokOutputDebugString("Failed To RegQueryValueEx(second)\n");
            return PATHREG_EXIT_QUERY_VALUE_FAILED;
        }
        buffer[got] = 0;
        value.assign(reinterpret_cast<const char*>(buffer.data()), got);
    } catch (const std::bad_alloc&) {
        return PATHREG_EXIT_OK;  // no work buffer: nothing is changed, and no message
    }
    while (!value.empty() && value.back() == '\0') value.pop_back();
    if (value.find('\0') != std::string::npos) {
        // Text after an inner NUL would be lost by a rewrite.
        ZokOutputDebugString("Failed To RegQueryValueEx(second)\n");
        return PATHREG_EXIT_QUERY_VALUE_FAILED;
    }

    try {
        const PathEdit edit = EditPath(value, *request, codePage);
        if (edit.changed) {
            const bool fits = edit.value.size() < UINT32_MAX;  // the size counts the NUL
            if (!fits || ZokRegSetValueEx(key, kPathValue, 0, type,
                                          reinterpret_cast<const uint8_t*>(edit.value.c_str()),
                                          static_cast<uint32_t>(edit.value.size() + 1)) != ZOK_ERROR_SUCCESS)
                ZokOutputDebugString("Failed To Set PATH Registory!\n");
        }
    } catch (const std::bad_alloc&) {
        ZokOutputDebugString("Failed To Set PATH Registory!\n");  // the new value could not be built
    }

    uintptr_t result = 0;
    ZokBroadcastSettingChange(kEnvironmentArea, ZOK_SMTO_ABORTIFHUNG, kBroadcastTimeoutMs, &result);
    return PATHREG_EXIT_OK;
}

}  // namespace

int RunPathSetup(const std::string& commandLine, CodePage codePage) {
    try {
        return Run(commandLine, codePage);
    } catch (...) {
        // Only allocations throw; as with the work buffer, nothing was changed.
        return PATHREG_EXIT_OK;
    }
}

}  // namespace pathreg
