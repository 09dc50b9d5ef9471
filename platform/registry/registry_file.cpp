// Reading, writing and replacing the registry file (format in registry_file.h).
// Parsing walks the text once with an offset; each value's data is taken by
// its length, so data may hold any byte. The file is replaced through the
// support library's crash-safe replacement.
#include "platform/registry/registry_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zokreg {
namespace {

// Turns registry text into keys with their values, and back into text. LoadHive reads a regular
// file within the size limit and passes its text to ParseHive, which handles header lines itself
// and leaves value lines to ParseValue; SerializeHive writes the same form. Both directions rely
// on one type table, which ties a type's number to its name and fixed size. The parser also uses
// FindKey and FindValue, which ignore ASCII case, to reject duplicates. The pointers these two
// return lead into the hive itself, so they must not outlive it.
struct TypeName {
    uint32_t type;
    const char* name;
    size_t fixedBytes;  // 0: any length
};

// Windows type numbers (see registry.h) and their names in the file.
constexpr TypeName kTypeNames[] = {
    {0, "none", 0}, {1, "sz", 0}, {2, "expand_sz", 0}, {3, "binary", 0},
    {4, "dword", 4}, {7, "multi_sz", 0}, {11, "qword", 8},
};

const TypeName* TypeByName(const std::string& name) {
    for (const TypeName& t : kTypeNames)
        if (name == t.name) return &t;
    return nullptr;
}

const TypeName* TypeByNumber(uint32_t type) {
    for (const TypeName& t : kTypeNames)
        if (type == t.type) return &t;
    return nullptr;
}

// Independent of the locale: bytes outside A to Z, including those of UTF-8 sequences, stay as
// they are.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Every part between backslashes must be non-empty, hence no backslash at either end and no two in
// a row.
bool ValidKeyPath(const std::string& path) {
    if (path.empty() || path.front() == '\\' || path.back() == '\\') return false;
    if (path.find("\\\\") != std::string::npos) return false;
    // '[' and ']' inside a key path would make the header line ambiguous to a reader.
    return path.find_first_of("[]\n") == std::string::npos;
}

// Decimal length without sign or leading zeros; false when out of range.
bool ParseLength(const std::string& text, size_t& length) {
    if (text.empty() || text.size() > 9) return false;  // 9 digits are far above the file limit
    // "0" passes and "07" does not, so each length has just one spelling.
    if (text.size() > 1 && text[0] == '0') return false;
    size_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    length = n;
    return true;
}

// Parses NAME=TYPE:LENGTH:DATA\n starting at pos; advances pos past the newline.
bool ParseValue(const std::string& text, size_t& pos, Value& value) {
    const size_t eq = text.find('=', pos);
    const size_t eol = text.find('\n', pos);
    // Each separator must stand before the line's end, or one belonging to a later line would be
    // taken. Only the data, measured by its length, may run across newlines.
    if (eq == std::string::npos || (eol != std::string::npos && eol < eq)) return false;
    value.name = text.substr(pos, eq - pos);
    const size_t colon1 = text.find(':', eq + 1);
    if (colon1 == std::string::npos || (eol != std::string::npos && eol < colon1)) return false;
    const TypeName* type = TypeByName(text.substr(eq + 1, colon1 - eq - 1));
    if (!type) return false;
    const size_t colon2 = text.find(':', colon1 + 1);
    if (colon2 == std::string::npos || (eol != std::string::npos && eol < colon2)) return false;
    size_t length = 0;
    if (!ParseLength(text.substr(colon1 + 1, colon2 - colon1 - 1), length)) return false;
    const size_t dataStart = colon2 + 1;
    // The first test keeps the second subtraction from wrapping below zero, and the second leaves
    // room for the closing newline. In "a=sz:3:x=y\n" the data starts at 7 of 11 bytes, so 4
    // remain: 3 of data and the newline at 10.
    if (length > text.size() - dataStart || text.size() - dataStart - length < 1) return false;
    if (text[dataStart + length] != '\n') return false;
    value.type = type->type;
    if (IsStringType(type->type)) {
        value.data = text.substr(dataStart, length);
    } else {
        // Types other than strings are stored as two hex digits per byte, so a dword has a length
        // of 8 here, not 4.
        if (length % 2 != 0) return false;
        if (type->fixedBytes && length != 2 * type->fixedBytes) return false;
        value.data.clear();
        for (size_t i = 0; i < length; i += 2) {
            const int hi = HexDigit(text[dataStart + i]);
            const int lo = HexDigit(text[dataStart + i + 1]);
            if (hi < 0 || lo < 0) return false;
            value.data.push_back(static_cast<char>(hi * 16 + lo));
        }
    }
    // The offset moves only on success; a failed parse leaves it at the start of the value.
    pos = dataStart + length + 1;
    return true;
}

}  // namespace

// Decides the form of the data for reader and writer alike: these types are stored as raw bytes,
// the others as hex.
bool IsStringType(uint32_t type) { return type == 1 || type == 2 || type == 7; }

bool NamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

Key* FindKey(Hive& hive, const std::string& path) {
    for (Key& key : hive.keys)
        if (NamesEqual(key.path, path)) return &key;
    return nullptr;
}

Value* FindValue(Key& key, const std::string& name) {
    for (Value& value : key.values)
        if (NamesEqual(value.name, name)) return &value;
    return nullptr;
}

// Empty text is a valid hive without keys. On failure the hive keeps the keys read so far, so the
// result must be checked before using it.
bool ParseHive(const std::string& text, Hive& hive) {
    hive.keys.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '\n') {  // blank line
            ++pos;
            continue;
        }
        if (text[pos] == '[') {
            const size_t eol = text.find('\n', pos);
            // A header needs its own newline, even as the last line. The byte before eol exists,
            // since text[pos] is '['.
            if (eol == std::string::npos || text[eol - 1] != ']' || eol - pos < 2) return false;
            // Drops both brackets: for "[A\B]" eol - pos is 5, which leaves 3 characters.
            const std::string path = text.substr(pos + 1, eol - pos - 2);
            if (!ValidKeyPath(path) || FindKey(hive, path)) return false;
            hive.keys.push_back(Key{path, {}});
            pos = eol + 1;
            continue;
        }
        if (hive.keys.empty()) return false;  // a value outside any key
        Value value;
        if (!ParseValue(text, pos, value)) return false;
        if (FindValue(hive.keys.back(), value.name)) return false;
        hive.keys.back().values.push_back(std::move(value));
    }
    return true;
}

std::string SerializeHive(const Hive& hive) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const Key& key : hive.keys) {
        out += "[" + key.path + "]\n";
        for (const Value& value : key.values) {
            const TypeName* type = TypeByNumber(value.type);
            std::string data;
            if (IsStringType(value.type)) {
                data = value.data;
            } else {
                // The unsigned type keeps c >> 4 within 0 to 15 for bytes from 0x80 up; a negative
                // index would read outside kHex.
                for (unsigned char c : value.data) {
                    data.push_back(kHex[c >> 4]);
                    data.push_back(kHex[c & 15]);
                }
            }
            // The length counts the characters written, not the value's bytes: 2A 00 00 00 as a
            // dword becomes "dword:8:2a000000". A type number not in the table is written as
            // binary and so reads back as type 3.
            out += value.name + "=" + (type ? type->name : "binary") + ":" + std::to_string(data.size()) + ":" +
                   data + "\n";
        }
    }
    return out;
}

LoadResult LoadHive(const std::string& path, Hive& hive) {
    // Cleared first, so a file that cannot be opened or read leaves no keys from an earlier load.
    hive.keys.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? LoadResult::kMissing : LoadResult::kUnreadable;
    struct stat st {};
    // Checking the open descriptor rather than the path ensures that the file examined is the one
    // read below.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return LoadResult::kUnreadable;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxRegistryFileBytes) {
        close(fd);
        return LoadResult::kMalformed;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal arrived before any data was read; nothing is lost, so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return LoadResult::kUnreadable;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxRegistryFileBytes) {  // grew while being read
            close(fd);
            return LoadResult::kMalformed;
        }
    }
    close(fd);
    return ParseHive(text, hive) ? LoadResult::kOk : LoadResult::kMalformed;
}

}  // namespace zokreg
