// The confidence table: for each band of first-candidate distances, the
// share of first candidates in that band that were right on the bench's
// pages, in percent, made by tools/confidence_bench (make) from the pages
// of the host bench's sample, prose and noise groups (154 pages, 61,378
// characters, 98.4 % right): bands of about 1,300 characters, their shares
// pooled so that they never rise with the distance, capped at 99 (no
// reading is certain), neighbouring bands of one percent joined. Its check on the frozen validation pages, which it
// was not made from, is in docs/benches.md.
#include "zokocr/output/confidence.h"

#include <cmath>
#include <iterator>

namespace {

struct DistanceBand {
    int upTo;     // the band holds distances up to this one
    int percent;  // share of first candidates right in the band
};

constexpr int kOpenEnd = 1 << 30;  // the last band holds every larger distance
constexpr DistanceBand kBands[] = {
    {718, 99}, {926, 98}, {984, 97}, {1170, 95}, {1470, 90}, {kOpenEnd, 81},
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
