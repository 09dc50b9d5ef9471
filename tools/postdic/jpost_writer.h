// The jpost.dic file: seven big-endian sections (class-join table,
// connection class lists, connection matrix, join words and their index,
// class words and their index), written through the support library's
// crash-safe replacement (a temporary file fsynced and renamed over the
// target).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace postdic {

struct DictWord {
    std::vector<uint16_t> codes;  // reading order
    uint8_t high = 0;             // join word: right class; class word: part-of-speech class
    uint8_t low = 0;              // join word: left class; class word: attribute byte
    uint16_t attributeCell = 0;   // join words only
    bool operator<(const DictWord& o) const;
};

struct JpostContent {
    std::vector<uint8_t> classJoin;                       // 144 bytes
    std::vector<std::vector<uint16_t>> connRows;          // 256 lists of matrix rows
    std::vector<uint8_t> matrix;                          // 41811 bytes
    std::vector<DictWord> joinWords;
    std::vector<DictWord> classWords;
};

// False with a message on standard error when writing fails.
bool WriteJpost(const std::string& path, const JpostContent& content);

}  // namespace postdic
