// The table skew as the table records keep it: its cosine and sine as
// integers times kSkewScale (the `co` and `si` of the control record), so
// that the rotations of the table code stay in integer arithmetic.
#pragma once

inline constexpr int kSkewScale = 10000;
// cos² + sin² in the same scale: the cosine is the root of this less sin².
inline constexpr int kSkewScaleSquared = kSkewScale * kSkewScale;
