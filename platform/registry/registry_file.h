// The registry file: its in-memory form and its reading and writing.
//
// Format (bytes, lines end in "\n"; blank lines are allowed and dropped on
// rewrite; there are no comments, so a rewrite loses nothing):
//   [HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment]
//   PATH=expand_sz:24:C:\Windows;%ZOK_HOME%\bin
// A "[...]" line starts a key: its full path, components separated by one
// '\' and none empty. A value line is NAME=TYPE:LENGTH:DATA: NAME holds no
// '=' (empty for the default value), TYPE is one of sz, expand_sz, multi_sz,
// binary, dword, qword, none, LENGTH is the decimal count of DATA bytes
// (no sign, no leading zeros) and DATA is followed by "\n". The string types
// keep their text verbatim (any bytes, newlines included) without the
// terminating NUL; the other types hold two hex digits per byte (dword 4
// bytes, qword 8). Key paths and value names match regardless of ASCII
// letter case; a name twice in one key, or a key twice, makes the file
// malformed, as does anything else not matching the form above.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zokreg {

// Files above this size are refused as malformed rather than read into memory.
constexpr size_t kMaxRegistryFileBytes = 16u << 20;

struct Value {
    std::string name;
    uint32_t type = 0;
    std::string data;  // string types: the text without its NUL; others: the raw bytes
};

struct Key {
    std::string path;  // full path, root name first
    std::vector<Value> values;
};

struct Hive {
    std::vector<Key> keys;  // in file order
};

enum class LoadResult { kOk, kMissing, kUnreadable, kMalformed };

// True for REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ.
bool IsStringType(uint32_t type);
// ASCII-case-insensitive equality of key paths and value names.
bool NamesEqual(const std::string& a, const std::string& b);

// Parses the whole text; false when it is malformed.
bool ParseHive(const std::string& text, Hive& hive);
std::string SerializeHive(const Hive& hive);

// Reads and parses the file at path.
LoadResult LoadHive(const std::string& path, Hive& hive);
Key* FindKey(Hive& hive, const std::string& path);
Value* FindValue(Key& key, const std::string& name);

}  // namespace zokreg
