// Components between a thirtieth of an inch and half an inch a side are
// filed in a grid; each takes as its follower the nearest component ahead
// along the line (the gap at most its size, the centres across it within
// a third of the larger size, the sizes within a factor of two), and a
// component taken by two keeps the nearer. A chain of eight components or
// more spanning an inch gives one line; its tilt is the slope of the
// centres, turned into degrees clockwise (for columns, the slope of x
// against y, whose sign a clockwise turn makes negative). The direction
// with more chained components is the page's.
#include "zokocr/session/line_slopes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zokocr/session/run_components.h"

namespace {
constexpr int kLeastSidePerInch = 30;  // a character is at least a thirtieth of an inch
constexpr int kLargestSidePerInch = 2; // and at most half an inch
constexpr int kLeastChain = 8;          // components of a measured line
constexpr double kSizeRatio = 2.0;      // like sizes: within a factor of two
constexpr double kAcrossShare = 1.0 / 3;  // centres across the line: within a third of the size
constexpr int kNone = -1;

struct Box {
    double cx, cy;
    int x1, y1, x2, y2;
    int Width() const { return x2 - x1 + 1; }
    int Height() const { return y2 - y1 + 1; }
};

struct Chains {
    std::vector<double> tilts;
    int chained = 0;
};

// Lines along x (alongY false) or columns along y.
Chains ChainLines(const std::vector<Box>& boxes, int width, int height, int dpi, bool alongY) {
    Chains result;
    if (boxes.empty()) return result;
    const int cell = std::max(8, dpi / 4);
    const int columns = width / cell + 1, rows = height / cell + 1;
    std::vector<std::vector<int>> grid(static_cast<size_t>(columns) * rows);
    for (size_t i = 0; i < boxes.size(); ++i)
        grid[static_cast<size_t>(std::clamp(static_cast<int>(boxes[i].cy) / cell, 0, rows - 1)) * columns +
             std::clamp(static_cast<int>(boxes[i].cx) / cell, 0, columns - 1)]
            .push_back(static_cast<int>(i));
    const size_t n = boxes.size();
    std::vector<int> follower(n, kNone), leader(n, kNone);
    std::vector<double> followerGap(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Box& a = boxes[i];
        const int size = std::max(a.Width(), a.Height());
        const int gx1 = std::max(0, (a.x1 - size) / cell), gx2 = std::min(columns - 1, (a.x2 + 2 * size) / cell);
        const int gy1 = std::max(0, (a.y1 - size) / cell), gy2 = std::min(rows - 1, (a.y2 + 2 * size) / cell);
        int best = kNone;
        double bestGap = 0;
        for (int gy = gy1; gy <= gy2; ++gy)
            for (int gx = gx1; gx <= gx2; ++gx)
                for (int j : grid[static_cast<size_t>(gy) * columns + gx]) {
                    if (static_cast<size_t>(j) == i) continue;
                    const Box& b = boxes[j];
                    const double along = alongY ? b.cy - a.cy : b.cx - a.cx;
                    const double across = alongY ? b.cx - a.cx : b.cy - a.cy;
                    const double gap = alongY ? b.y1 - a.y2 : b.x1 - a.x2;
                    const int other = std::max(b.Width(), b.Height());
                    const int larger = std::max(size, other);
                    if (along <= 0 || gap > larger || std::abs(across) > kAcrossShare * larger) continue;
                    if (larger > kSizeRatio * std::min(size, other)) continue;
                    if (best == kNone || along < bestGap) best = j, bestGap = along;
                }
        if (best == kNone) continue;
        if (leader[best] != kNone) {
            if (followerGap[leader[best]] <= bestGap) continue;
            follower[leader[best]] = kNone;
        }
        leader[best] = static_cast<int>(i);
        follower[i] = best;
        followerGap[i] = bestGap;
    }
    for (size_t i = 0; i < n; ++i) {
        if (leader[i] != kNone || follower[i] == kNone) continue;  // chains start at a component with no leader
        std::vector<int> chain;
        for (int k = static_cast<int>(i); k != kNone && chain.size() <= n; k = follower[k]) chain.push_back(k);
        if (static_cast<int>(chain.size()) < kLeastChain) continue;
        const Box& first = boxes[chain.front()];
        const Box& last = boxes[chain.back()];
        if ((alongY ? last.cy - first.cy : last.cx - first.cx) < dpi) continue;
        // The median centre across the line of each half against the median
        // along it: marks set low or high (commas, small kana) do not pull.
        const size_t half = chain.size() / 2;
        auto medianOf = [&](size_t from, size_t to, bool across) {
            std::vector<double> v;
            for (size_t k = from; k < to; ++k) {
                const Box& b = boxes[chain[k]];
                v.push_back(across == alongY ? b.cx : b.cy);
            }
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        const double along = medianOf(half, chain.size(), false) - medianOf(0, half, false);
        if (along <= 0) continue;
        const double slope = (medianOf(half, chain.size(), true) - medianOf(0, half, true)) / along;
        const double degrees = std::atan(slope) * 180.0 / std::numbers::pi;
        result.tilts.push_back(alongY ? -degrees : degrees);
        result.chained += static_cast<int>(chain.size());
    }
    return result;
}
}  // namespace

bool LineSlopes::Confident() const {
    return static_cast<int>(tilts.size()) >= kSlopeLeastLines &&
           agreeing >= kSlopeAgreeingShare * static_cast<double>(tilts.size());
}

LineSlopes MeasureLineSlopes(const ZOK_IMAGE& image, int dpi) {
    LineSlopes result;
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 || dpi <= 0) return result;
    const int least = std::max(3, dpi / kLeastSidePerInch), largest = dpi / kLargestSidePerInch;
    std::vector<Box> boxes;
    RunLabelling labelling;
    labelling.smallSide = largest;
    labelling.smallComponent = [&](const RunComponent& c) {
        const int side = std::max(c.x2 - c.x1, c.y2 - c.y1) + 1;
        if (side < least) return;
        boxes.push_back(Box{(c.x1 + c.x2) / 2.0, (c.y1 + c.y2) / 2.0, c.x1, c.y1, c.x2, c.y2});
    };
    LabelRunComponents(image, labelling);
    const Chains lines = ChainLines(boxes, image.width, image.height, dpi, false);
    const Chains columns = ChainLines(boxes, image.width, image.height, dpi, true);
    const Chains& chosen = columns.chained > lines.chained ? columns : lines;
    result.vertical = &chosen == &columns;
    result.tilts = chosen.tilts;
    if (result.tilts.empty()) return result;
    std::vector<double> sorted = result.tilts;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    result.median = sorted[sorted.size() / 2];
    for (double t : result.tilts)
        if ((t > 0 && result.median > 0) || (t < 0 && result.median < 0)) ++result.agreeing;
    return result;
}
