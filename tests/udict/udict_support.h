// Helpers of the user dictionary tests: dictionary files written byte by
// byte in the file layout (so that the engine's reader and writer are
// checked against an independent encoding), file reads, scratch paths and
// a scope that points the dictionary directory elsewhere.
#pragma once
#include <cstdint>
#include <string>

#include "tests/kit/env_scope.h"
#include <vector>

#include "kanji/char/userdict/user_dict.h"

namespace udtest {

struct FilePattern {
    uint16_t code = 0x88A4;
    std::vector<uint8_t> bits = std::vector<uint8_t>(udict::kPatternBytes, 0);
    std::vector<uint8_t> mesh = std::vector<uint8_t>(udict::kMeshBytes, 0);
    uint32_t userValue = 0;
};

struct FileItem {
    uint16_t code;
    uint16_t count;
    uint32_t first;
};

struct FileEntry {
    uint32_t item, pattern, time;
};

// A dictionary file's contents; Bytes() lays them out, with knobs to break
// the header and the trailer.
struct DictFile {
    std::vector<FilePattern> patterns;
    std::vector<FileItem> items;
    std::vector<FileEntry> entries;
    bool trailer = true;                // written when there are patterns
    uint32_t trailerMark = 6, trailerZero = 0;
    int64_t trailerBytes = -1;          // -1: 4 n
    int64_t headerPatternBytes = -1, headerItemBytes = -1, headerEntries = -1;  // -1: true values

    // n patterns under the given codes, one item each in code order, one
    // entry each in pattern order, plus the sentinel.
    static DictFile Consistent(const std::vector<uint16_t>& codes);
    std::vector<uint8_t> Bytes() const;
};

std::vector<uint8_t> ReadAll(const std::string& path);
bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes);
bool Exists(const std::string& path);
std::wstring Wide(const std::string& path);
uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at);

// Switches the engine to the dictionary file at path (created when missing).
int Use(const std::string& path);

using DictDirScope = testkit::DictDirScope;

}  // namespace udtest
