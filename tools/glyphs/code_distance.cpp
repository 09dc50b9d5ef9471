// The edit distance of code_distance.h, by the usual dynamic programme over
// one row: row[j] is the distance between the first i codes of `a` and the
// first j of `b`.
#include "tools/glyphs/code_distance.h"

#include <algorithm>

namespace zokglyphs {

int CodeEditDistance(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diag = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace zokglyphs
