// A threshold that splits a set of values (character heights) into a small
// and a large class by discriminant analysis.
#pragma once
#include <cstdint>
#include "platform/export.h"

namespace tools {
// The values' range [min, max] is divided into `bins` equal bins (each value
// in a bin of its own while the range holds no more than `bins` values) and
// the split between bins that gives the largest between-class variance
// (Otsu's rule, computed from the values themselves) is taken; on a tie the
// lowest split wins. The result T lies midway between the largest value of
// the small class and the smallest of the large class, rounded up, so the
// small class is exactly the values below T and the large class the values
// from T up. All values equal: that value. -1 for null values, a count
// below 1 or fewer than 2 bins; more than 65536 bins count as 65536.
// Callers pass 20 bins.
ZOK_VISIBLE int32_t HanbetsuThreshold(const int32_t* values, int32_t count, int32_t bins);
}  // namespace tools
