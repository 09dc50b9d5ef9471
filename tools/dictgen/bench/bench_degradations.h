// The scanned-looking variants the holdout bench reads besides the clean
// glyph: a bolder and a thinner stroke (blur, then a low or a high
// threshold), rough edges, and a slight turn either way. They are drawn
// with their own seeds, apart from the generator's training samples.
#pragma once
#include <vector>

#include "tools/dictgen/sampling.h"

namespace bench {

inline std::vector<dictgen::Variant> ScannedVariants() {
    //       threshold  blur passes  edge noise  rotation (degrees)
    return {{80, 1, 0.04, 1.0}, {170, 1, 0.04, -1.2}, {128, 2, 0.08, 0.5}, {110, 0, 0.06, -0.7}};
}

}  // namespace bench
