// The confidence table: for each band of first-candidate distances, the
// share of first candidates in that band that were right on the bench's
// pages, in percent. Between two bands' upper bounds the share is taken
// from the band the distance falls in.
#include "zokocr/output/confidence.h"

#include <cmath>
#include <iterator>

namespace {

struct DistanceBand {
    int upTo;     // the band holds distances up to this one
    int percent;  // share of first candidates right in the band
};

// PROVISIONAL: replaced by the measured table.
constexpr DistanceBand kBands[] = {
    {100, 99}, {200, 97}, {400, 90}, {800, 70}, {1600, 40}, {1 << 30, 15},
};
constexpr double kPercent = 100.0;

}  // namespace

int CharConfidence(const CharResult& c) {
    if (c.candidates.empty()) return 0;
    const int distance = c.candidates[0].distance;
    for (const DistanceBand& band : kBands)
        if (distance <= band.upTo) return band.percent;
    return std::prev(std::end(kBands))->percent;
}

int WordConfidence(const std::vector<const CharResult*>& chars) {
    if (chars.empty()) return 0;
    double all = 1.0;
    for (const CharResult* c : chars) all *= c ? CharConfidence(*c) / kPercent : 0.0;
    return static_cast<int>(std::lround(all * kPercent));
}
