// Registry in place of the Windows one: the keys and values of the machine live
// in one small text file named by the environment variable ZOK_REGISTRY_FILE
// (format in registry_file.h). A key is opened by reading the whole file; a
// value is written by reading the file again, changing that one value and
// replacing the file through a temporary file in the same directory (fsync,
// rename), so a crash leaves the old or the new file whole. A missing
// variable or file is a registry without keys. The settings-change broadcast
// has no listeners here and does nothing.
#pragma once
#include <cstdint>
#include "platform/export.h"

struct ZokRegKey;
using ZokHKey = ZokRegKey*;

// Root keys: handles that are never closed.
ZOK_API ZokHKey const ZOK_HKEY_LOCAL_MACHINE;
ZOK_API ZokHKey const ZOK_HKEY_CURRENT_USER;

// Result codes (the Windows error numbers).
constexpr int32_t ZOK_ERROR_SUCCESS = 0;
constexpr int32_t ZOK_ERROR_FILE_NOT_FOUND = 2;     // no such key or value
constexpr int32_t ZOK_ERROR_ACCESS_DENIED = 5;      // file not readable or not writable
constexpr int32_t ZOK_ERROR_INVALID_HANDLE = 6;
constexpr int32_t ZOK_ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr int32_t ZOK_ERROR_INVALID_PARAMETER = 87;
constexpr int32_t ZOK_ERROR_MORE_DATA = 234;        // the buffer is too small; the size is returned
constexpr int32_t ZOK_ERROR_BADDB = 1009;           // the registry file is malformed
constexpr int32_t ZOK_ERROR_CANTWRITE = 1013;       // replacing the registry file failed
constexpr int32_t ZOK_ERROR_KEY_DELETED = 1018;     // the key vanished from the file after opening

// Value types.
constexpr uint32_t ZOK_REG_NONE = 0;
constexpr uint32_t ZOK_REG_SZ = 1;
constexpr uint32_t ZOK_REG_EXPAND_SZ = 2;
constexpr uint32_t ZOK_REG_BINARY = 3;
constexpr uint32_t ZOK_REG_DWORD = 4;
constexpr uint32_t ZOK_REG_MULTI_SZ = 7;
constexpr uint32_t ZOK_REG_QWORD = 11;

// Access rights asked at opening.
constexpr uint32_t ZOK_KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t ZOK_KEY_SET_VALUE = 0x0002;

// Opens subKey ("A\B\C") below root. Asking ZOK_KEY_SET_VALUE needs a writable
// file and directory. The key's values are read at opening.
ZOK_API int32_t ZokRegOpenKeyEx(ZokHKey root, const char* subKey, uint32_t options, uint32_t access,
                                ZokHKey* result);
// Windows protocol: with data null only *type and *size are filled; a buffer
// smaller than the value gives ZOK_ERROR_MORE_DATA with the needed size.
// String values (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) come with a terminating
// NUL counted in the size. name null or "" is the key's default value.
ZOK_API int32_t ZokRegQueryValueEx(ZokHKey key, const char* name, uint32_t* reserved, uint32_t* type,
                                   uint8_t* data, uint32_t* size);
// Stores size bytes of data; for a string type one terminating NUL is not
// kept (it is given back by the query).
ZOK_API int32_t ZokRegSetValueEx(ZokHKey key, const char* name, uint32_t reserved, uint32_t type,
                                 const uint8_t* data, uint32_t size);
ZOK_API int32_t ZokRegCloseKey(ZokHKey key);

// The WM_SETTINGCHANGE broadcast (SendMessageTimeout to all top-level windows):
// there are no windows here, so it returns at once with success (nonzero) and
// *result 0.
constexpr uint32_t ZOK_SMTO_ABORTIFHUNG = 0x0002;
ZOK_API int32_t ZokBroadcastSettingChange(const char* area, uint32_t flags, uint32_t timeoutMs,
                                          uintptr_t* result);
