// How far a read text lies from the text that was set: the edit distance
// (insertions, deletions and substitutions, each counting 1) between two
// runs of Shift-JIS codes. Tests and benches turn it into a character error
// rate against the page setter's truth.
#pragma once

#include <cstdint>
#include <vector>

namespace zokglyphs {

int CodeEditDistance(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b);

}  // namespace zokglyphs
