// One threshold per DIB (see global_threshold.h). The histogram of the 256
// luminance values is built in one pass; Otsu's split is searched over it
// with integer counts and double sums; a second pass writes the bits.
#include "platform/basis/global_threshold.h"

#include <cstring>

#include "platform/basis/dib_access.h"

namespace basis {
namespace {
constexpr int kLevels = 256;
constexpr int kUniformThreshold = 128;
constexpr int kBadArgument = 2;
constexpr int kDone = 0;
}  // namespace

int GlobalThreshold(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr || dib->biWidth <= 0 || dib->biHeight <= 0) return -1;
    if (GetDIBLuminance(dib, 0, 0) < 0) return -1;
    uint64_t histogram[kLevels] = {};
    for (int32_t y = 0; y < dib->biHeight; ++y) {
        for (int32_t x = 0; x < dib->biWidth; ++x) ++histogram[GetDIBLuminance(dib, x, y)];
    }
    double total = 0.0;
    double weighted = 0.0;
    for (int v = 0; v < kLevels; ++v) {
        total += static_cast<double>(histogram[v]);
        weighted += static_cast<double>(histogram[v]) * v;
    }
    // T splits dark = [0, T) from light = [T, 256); only splits with both
    // classes non-empty count.
    double best = -1.0;
    int threshold = kUniformThreshold;
    double darkCount = 0.0;
    double darkSum = 0.0;
    for (int t = 1; t < kLevels; ++t) {
        darkCount += static_cast<double>(histogram[t - 1]);
        darkSum += static_cast<double>(histogram[t - 1]) * (t - 1);
        const double lightCount = total - darkCount;
        if (darkCount == 0.0 || lightCount == 0.0 || histogram[t - 1] == 0) continue;
        const double darkMean = darkSum / darkCount;
        const double lightMean = (weighted - darkSum) / lightCount;
        const double between = darkCount * lightCount * (darkMean - lightMean) * (darkMean - lightMean);
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

int BinariseWithGlobalThreshold(const BITMAPINFOHEADER* dib, uint8_t* rows, int32_t bytesPerRow) {
    if (dib == nullptr || rows == nullptr) return kBadArgument;
    const int threshold = GlobalThreshold(dib);
    if (threshold < 0) return kBadArgument;
    if (bytesPerRow < (static_cast<int64_t>(dib->biWidth) + 7) / 8) return kBadArgument;
    for (int32_t y = 0; y < dib->biHeight; ++y) {
        uint8_t* row = rows + static_cast<int64_t>(bytesPerRow) * y;
        std::memset(row, 0, static_cast<size_t>(bytesPerRow));
        for (int32_t x = 0; x < dib->biWidth; ++x) {
            if (GetDIBLuminance(dib, x, y) < threshold) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return kDone;
}
}  // namespace basis
