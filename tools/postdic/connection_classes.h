// Connection classes: ipadic's 1316 left and right context ids are folded
// into the 181 left classes (matrix columns, join words only) and 231 rows of
// the dictionary's connection matrix. A right id may be followed by a left id
// when their connection cost is below a threshold; ids with the same or the
// nearest allow-patterns are merged until they fit.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace postdic {

constexpr int kMatrixRows = 231;
constexpr int kMatrixColumns = 181;
constexpr int kNounRow = 203;  // the row of a common noun (single kanji before a join word)

struct ConnectionClasses {
    std::map<int, int> columnOfLeftId;  // join words' left ids -> column
    std::map<int, int> rowOfRightId;    // every right id used -> row
    std::vector<uint8_t> matrix;        // kMatrixRows x kMatrixColumns of '0' / '1'
};

ConnectionClasses BuildConnectionClasses(const std::vector<int>& joinLeftIds, const std::vector<int>& rightIds,
                                         int nounRightId, int size, const std::vector<int16_t>& costs,
                                         int allowBelowCost);

}  // namespace postdic
