// Reading mecab-ipadic's CSV sources: each line of an EUC-JP file becomes a
// word with its Shift-JIS (CP932) surface, connection ids, cost and the
// part-of-speech fields (kept in UTF-8 for comparisons).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace postdic {

struct IpadicWord {
    std::vector<uint16_t> codes;  // Shift-JIS codes of the surface
    int leftId = 0;
    int rightId = 0;
    int cost = 0;
    std::string pos[4];           // part of speech, three sub-levels (UTF-8)
    std::string conjType;         // conjugation type (UTF-8)
    std::string conjForm;         // conjugation form (UTF-8)
};

// Reads one CSV file; words whose surface has a character outside the
// double-byte range 0x8141-0xFCFF are left out. False when the file cannot
// be read.
bool ReadIpadicCsv(const std::string& path, std::vector<IpadicWord>& out);

// Reads matrix.def: cost[right * size + left]; false on a read error.
bool ReadConnectionCosts(const std::string& path, int& size, std::vector<int16_t>& costs);

}  // namespace postdic
