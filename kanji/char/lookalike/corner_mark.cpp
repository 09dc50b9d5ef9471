// The separate mark at the top right of a kana box: a piece of ink of its
// own (8-connected) lying wholly in the top third and the right half of the
// box. A voicing mark blurred into one blob at the binarisation defeats the
// stroke-pair and ring tests of the voicing-mark test, but it still stands
// apart from the letter; a plain kana's own stroke in that corner (か's
// right stroke) runs down past the top third.
#include <algorithm>
#include <vector>

#include "kanji/char/entry/recog_box.h"
#include "kanji/char/lookalike/shape_measures.h"

namespace shape {
namespace {

constexpr int kMaxSide = 405;           // larger boxes are not examined
constexpr int kTopShareDivisor = 3;     // the mark ends within the top third
constexpr int kRightShareDivisor = 2;   // and starts in the right half
constexpr int kMinMarkRows = 2;
constexpr int kMinMarkDots = 4;
constexpr int kMarkDotsPerMille = 15;   // of the box's area, at least

}  // namespace

bool SeparateTopRightMark() {
    const int W = RecogBox.width, H = RecogBox.height;
    if (W <= 0 || H <= 0 || W > kMaxSide || H > kMaxSide) return false;
    const int pw = RecogBox.paddedWidth, y0 = RecogBox.shiftY;
    // Box-relative ink: column i is frame column pw - W + i, row j frame row y0 + 1 + j.
    std::vector<uint8_t> ink(static_cast<size_t>(W) * H), seen(ink.size(), 0);
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) ink[static_cast<size_t>(j) * W + i] = PixelInBox(pw - W + i, y0 + 1 + j) ? 1 : 0;
    const int minDots = std::max(kMinMarkDots, W * H * kMarkDotsPerMille / 1000);
    std::vector<int> stack;
    for (int start = 0; start < W * H; ++start) {
        if (!ink[start] || seen[start]) continue;
        int left = W, right = -1, top = H, bottom = -1, dots = 0;
        stack.assign(1, start);
        seen[start] = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int i = at % W, j = at / W;
            ++dots;
            left = std::min(left, i), right = std::max(right, i), top = std::min(top, j), bottom = std::max(bottom, j);
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) {
                    const int ni = i + di, nj = j + dj;
                    if (ni < 0 || nj < 0 || ni >= W || nj >= H) continue;
                    const int next = nj * W + ni;
                    if (ink[next] && !seen[next]) seen[next] = 1, stack.push_back(next);
                }
        }
        const bool inCorner = bottom < H / kTopShareDivisor && left >= W / kRightShareDivisor;
        if (inCorner && bottom - top + 1 >= kMinMarkRows && dots >= minDots) return true;
    }
    return false;
}

}  // namespace shape
