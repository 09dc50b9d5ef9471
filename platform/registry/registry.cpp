// The registry calls over the registry file. A handle keeps the file's path,
// the key's path, the access granted and the values read at opening; setting
// a value reads the file afresh so that changes made since by others are
// kept, then replaces the file.
#include "platform/registry/registry.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/basis/files/safe_replace.h"
#include "platform/registry/registry_file.h"

struct ZokRegKey {
    bool isRoot = false;
    std::string path;       // full key path, root name first
    std::string file;       // registry file at opening
    uint32_t access = 0;
    zokreg::Key snapshot;   // values at opening, updated by our own writes
};

namespace {

ZokRegKey g_localMachine{true, "HKEY_LOCAL_MACHINE", "", 0, {}};
ZokRegKey g_currentUser{true, "HKEY_CURRENT_USER", "", 0, {}};

constexpr const char* kRegistryFileVariable = "ZOK_REGISTRY_FILE";

bool IsRoot(ZokHKey key) { return key == &g_localMachine || key == &g_currentUser; }

std::string ValueName(const char* name) { return name ? name : ""; }

// A value name must not be mistaken for another line of the file.
bool WritableName(const std::string& name) {
    return name.find_first_of("=\n") == std::string::npos && (name.empty() || name[0] != '[');
}

int32_t FromLoad(zokreg::LoadResult result) {
    switch (result) {
        case zokreg::LoadResult::kOk: return ZOK_ERROR_SUCCESS;
        case zokreg::LoadResult::kMissing: return ZOK_ERROR_FILE_NOT_FOUND;
        case zokreg::LoadResult::kUnreadable: return ZOK_ERROR_ACCESS_DENIED;
        case zokreg::LoadResult::kMalformed: return ZOK_ERROR_BADDB;
    }
    return ZOK_ERROR_BADDB;
}

}  // namespace

// Visibility and C linkage come from the declarations in registry.h.
ZokHKey const ZOK_HKEY_LOCAL_MACHINE = &g_localMachine;
ZokHKey const ZOK_HKEY_CURRENT_USER = &g_currentUser;

ZOK_API int32_t ZokRegOpenKeyEx(ZokHKey root, const char* subKey, uint32_t /*options*/, uint32_t access,
                                ZokHKey* result) {
    if (!result) return ZOK_ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!root || !subKey || !*subKey) return ZOK_ERROR_INVALID_PARAMETER;
    if (!IsRoot(root)) return ZOK_ERROR_INVALID_HANDLE;  // keys below opened keys are not needed here
    try {
        const char* fileName = std::getenv(kRegistryFileVariable);
        if (!fileName || !*fileName) return ZOK_ERROR_FILE_NOT_FOUND;  // a registry without keys
        const std::string file = fileName;
        zokreg::Hive hive;
        const int32_t loaded = FromLoad(zokreg::LoadHive(file, hive));
        if (loaded != ZOK_ERROR_SUCCESS) return loaded;
        const std::string path = root->path + "\\" + subKey;
        zokreg::Key* key = zokreg::FindKey(hive, path);
        if (!key) return ZOK_ERROR_FILE_NOT_FOUND;
        // Set access needs the file and the directory that will hold its
        // temporary replacement (that of a link's target) writable.
        const std::string target = basis::ResolvedPath(file);
        if ((access & ZOK_KEY_SET_VALUE) &&
            (::access(target.c_str(), W_OK) != 0 || ::access(basis::FolderOf(target).c_str(), W_OK) != 0))
            return ZOK_ERROR_ACCESS_DENIED;
        auto* handle = new ZokRegKey{false, key->path, file, access, std::move(*key)};
        *result = handle;
        return ZOK_ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ZOK_ERROR_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return ZOK_ERROR_BADDB;
    }
}

ZOK_API int32_t ZokRegQueryValueEx(ZokHKey key, const char* name, uint32_t* /*reserved*/, uint32_t* type,
                                   uint8_t* data, uint32_t* size) {
    if (!key || IsRoot(key)) return ZOK_ERROR_INVALID_HANDLE;
    if (data && !size) return ZOK_ERROR_INVALID_PARAMETER;
    if (!(key->access & ZOK_KEY_QUERY_VALUE)) return ZOK_ERROR_ACCESS_DENIED;
    try {
        const zokreg::Value* value = zokreg::FindValue(key->snapshot, ValueName(name));
        if (!value) return ZOK_ERROR_FILE_NOT_FOUND;
        const bool terminated = zokreg::IsStringType(value->type);
        const size_t needed = value->data.size() + (terminated ? 1 : 0);
        if (needed > UINT32_MAX) return ZOK_ERROR_MORE_DATA;
        if (type) *type = value->type;
        if (!data) {
            if (size) *size = static_cast<uint32_t>(needed);
            return ZOK_ERROR_SUCCESS;
        }
        if (*size < needed) {
            *size = static_cast<uint32_t>(needed);
            return ZOK_ERROR_MORE_DATA;
        }
        std::memcpy(data, value->data.data(), value->data.size());
        if (terminated) data[value->data.size()] = 0;
        *size = static_cast<uint32_t>(needed);
        return ZOK_ERROR_SUCCESS;
    } catch (...) {
        return ZOK_ERROR_NOT_ENOUGH_MEMORY;
    }
}

ZOK_API int32_t ZokRegSetValueEx(ZokHKey key, const char* name, uint32_t /*reserved*/, uint32_t type,
                                 const uint8_t* data, uint32_t size) {
    if (!key || IsRoot(key)) return ZOK_ERROR_INVALID_HANDLE;
    if (!data && size) return ZOK_ERROR_INVALID_PARAMETER;
    if (!(key->access & ZOK_KEY_SET_VALUE)) return ZOK_ERROR_ACCESS_DENIED;
    const uint32_t kKnownTypes[] = {ZOK_REG_NONE, ZOK_REG_SZ, ZOK_REG_EXPAND_SZ, ZOK_REG_BINARY,
                                    ZOK_REG_DWORD, ZOK_REG_MULTI_SZ, ZOK_REG_QWORD};
    bool known = false;
    for (uint32_t t : kKnownTypes) known = known || t == type;
    if (!known) return ZOK_ERROR_INVALID_PARAMETER;
    if ((type == ZOK_REG_DWORD && size != 4) || (type == ZOK_REG_QWORD && size != 8))
        return ZOK_ERROR_INVALID_PARAMETER;
    try {
        const std::string valueName = ValueName(name);
        if (!WritableName(valueName)) return ZOK_ERROR_INVALID_PARAMETER;
        std::string bytes(reinterpret_cast<const char*>(data), size);
        if (zokreg::IsStringType(type) && !bytes.empty() && bytes.back() == '\0') bytes.pop_back();

        // Start from the file as it is now, so values changed by others since opening stay.
        zokreg::Hive hive;
        const int32_t loaded = FromLoad(zokreg::LoadHive(key->file, hive));
        if (loaded == ZOK_ERROR_FILE_NOT_FOUND) return ZOK_ERROR_KEY_DELETED;
        if (loaded != ZOK_ERROR_SUCCESS) return loaded;
        zokreg::Key* current = zokreg::FindKey(hive, key->path);
        if (!current) return ZOK_ERROR_KEY_DELETED;
        zokreg::Value* value = zokreg::FindValue(*current, valueName);
        if (value) {
            value->type = type;
            value->data = bytes;
        } else {
            current->values.push_back(zokreg::Value{valueName, type, bytes});
        }
        const std::string text = zokreg::SerializeHive(hive);
        if (basis::ReplaceFileContents(key->file, text.data(), text.size()) != basis::ReplaceResult::kDone)
            return ZOK_ERROR_CANTWRITE;
        key->snapshot = *current;
        return ZOK_ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ZOK_ERROR_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return ZOK_ERROR_CANTWRITE;
    }
}

ZOK_API int32_t ZokRegCloseKey(ZokHKey key) {
    if (!key) return ZOK_ERROR_INVALID_HANDLE;
    if (IsRoot(key)) return ZOK_ERROR_SUCCESS;
    delete key;
    return ZOK_ERROR_SUCCESS;
}

ZOK_API int32_t ZokBroadcastSettingChange(const char* /*area*/, uint32_t /*flags*/, uint32_t /*timeoutMs*/,
                                          uintptr_t* result) {
    // No top-level windows exist to be told; every one of them "answered".
    if (result) *result = 0;
    return 1;
}
