// The voicing-mark test of a kana box: whether the top-right corner holds
// nothing (plain kana), the two short strokes of a voicing mark, or the ring
// of a semi-voicing mark. The corner is first given to the hole test; then
// an empty-corner check, a ring search around the first row with a second
// run, and two depth profiles whose rise after a fall marks two strokes.
#include <algorithm>
#include <vector>

#include "kanji/char/entry/recog_box.h"
#include "kanji/char/lookalike/shape_measures.h"

namespace shape {
namespace {

constexpr int kMaxSide = 405;       // boxes larger than this are not examined
// The empty corner spans at least this many columns of the box and rows
// under its top: the shares of r shrink to two dots of a 25-dot box (200
// dpi), and a voicing mark that stands one dot under the top and two in
// from the right edge (VL Gothic) then leaves that corner white.
constexpr int kMinCornerColumns = 4;
constexpr int kMinCornerRows = 3;
constexpr uint16_t kHiraganaSu = 0x82B7;  // す
constexpr uint16_t kHiraganaZu = 0x82B8;  // ず
constexpr int kBarRowsDivisor = 8;     // the rows above an eighth of the box hold the stem's top
constexpr int kMarkRowsBesideBar = 2;  // rows that cross the stem and the mark, at least

bool IsIn(uint16_t code, std::initializer_list<uint16_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Corner-area size by the first code (step of the hole test).
void CornerArea(uint16_t code, int* f, int* e) {
    const int w = RecogBox.width, h = RecogBox.height;
    *f = w / 3;
    *e = h / 2;
    if (IsIn(code, {0x82A9, 0x82AA, 0x82CD, 0x82CE, 0x82CF, 0x82D0, 0x82D1, 0x82D2, 0x82D3, 0x82D4, 0x82D5, 0x82D9,
                    0x82DA, 0x82DB, 0x8371, 0x8372, 0x8373, 0x8374, 0x8375, 0x8376, 0x837A, 0x837B, 0x837C}))
        *e = h / 3;
    if (IsIn(code, {0x82B5, 0x82B6, 0x82D6, 0x82D7, 0x82D8, 0x8377, 0x8378, 0x8379})) *f = w / 2;
    if (IsIn(code, {0x82B7, 0x82B8, 0x82BD, 0x82BE})) *e = h / 4;
}

// Kana whose corner strokes are part of the letter itself.
bool CornerIsLetter(uint16_t code) {
    if (code >= 0x82AB && code <= 0x82C7 && !IsIn(code, {0x82B5, 0x82B6, 0x82B7, 0x82B8, 0x82C1})) return true;
    if (code >= 0x834A && code <= 0x8366 && code != 0x8360) return true;
    return false;
}

// True when the profile falls and then rises by more than it fell, staying
// under the limit q.
bool StrokePair(const std::vector<int>& p, int q) {
    int j = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        const int d = p[i] - p[i - 1];
        if (d <= 0) {
            j = std::min(j, d);
            continue;
        }
        if (p[i] >= q) return false;
        if (d > -j) return true;
    }
    return false;
}

// The mark of ず may stand beside the end of its bar, under the top of the
// stem (VL Gothic), leaving the top-right corner white. Right of the stem,
// under the bar and in the upper half, a plain す is white: a row there
// that holds ink, white and ink again from the middle of the box rightwards
// crosses the stem and a piece apart from it.
bool MarkBesideBar() {
    const int W = RecogBox.width, H = RecogBox.height;
    const int pw = RecogBox.paddedWidth, y0 = RecogBox.shiftY;
    const int left = pw - 1 - W + W / 2;  // the middle column of the box
    int rows = 0;
    for (int y = y0 + 1 + H / kBarRowsDivisor; y <= y0 + H / 2; ++y) {
        int x = left;
        while (x < pw - 1 && !PixelInBox(x, y)) ++x;
        while (x < pw - 1 && PixelInBox(x, y)) ++x;
        while (x < pw - 1 && !PixelInBox(x, y)) ++x;
        if (x < pw - 1) ++rows;
    }
    return rows >= kMarkRowsBesideBar;
}

}  // namespace

// The mark is a few dots of a 7 x 7 mesh: where the classifier reads a face
// or a print it was not trained on, all its distances grow, and so does the
// gap between a kana and its voiced twin although the mark is plainly
// there (VL Gothic's が at 200 dpi: か 946, が 1062). The slack therefore
// grows with the first distance; a well-read box keeps the fixed slack.
int VoicingDistanceSlack(int firstDistance) {
    return std::max(kVoicingDistanceSlack, firstDistance / kVoicingSlackDivisor);
}

int VoicingMarkClass(int a, int flag, int type, int flag2, const _ZOK_CandInf* record) {
    if (!record) return kNoDecision;
    const int d1 = record->nominee[0].score, d2 = record->nominee[1].score;
    if (d2 - d1 > VoicingDistanceSlack(d1)) return kNoDecision;
    const int W = RecogBox.width, H = RecogBox.height;
    const int pw = RecogBox.paddedWidth, y0 = RecogBox.shiftY;
    const uint16_t code = record->nominee[0].code;

    int f = 0, e = 0;
    CornerArea(code, &f, &e);
    const int hole = SubBoxHoleClass(pw - f - 1, y0, f, e, record);
    if (hole == kMarkUnclear) return kNoDecision;
    if (hole != kNoDecision) return hole;

    if (CornerIsLetter(code) || W > kMaxSide || H > kMaxSide) return kNoDecision;

    const int r = std::max(W / 4, H / 4);
    // Empty corner.
    const int w = std::min(flag ? pw - r : pw - (2 * r) / 3, pw - 2 - kMinCornerColumns);
    const int s = std::max(type == 0 ? y0 + r / 2 : type == 1 ? y0 + r : y0 + (6 * r) / 5,
                           r > 0 ? y0 + 1 + kMinCornerRows : y0);
    if (s >= y0 + 1) {
        bool ink = false;
        for (int y = y0 + 1; y < s && !ink; ++y)
            for (int x = w + 1; x <= pw - 1 && !ink; ++x) ink = PixelInBox(x, y);
        if (!ink) return (code == kHiraganaSu || code == kHiraganaZu) && MarkBesideBar() ? kVoiceVoiced : kVoicePlain;
    }
    // Window at the ink nearest the top-right corner.
    int b = 0;
    for (; b < W; ++b) {
        const int x = pw - 1 - b;
        bool ink = false;
        for (int y = y0 + 1; y <= y0 + r && !ink; ++y) ink = PixelInBox(x, y);
        if (ink) break;
    }
    const int E = pw - 1 - b;
    int c = 0;
    for (; c < H; ++c) {
        const int y = y0 + 1 + c;
        bool ink = false;
        for (int x = pw - r; x <= pw - 1 && !ink; ++x) ink = PixelInBox(x, y);
        if (ink) break;
    }
    const int D = y0 + 1 + c;
    const int F = E - r;
    auto inWindow = [&](int x, int y) { return x >= F + 1 && x <= E && y >= D && y <= D + r - 1; };

    // Ring search on the first window row with a second run.
    bool ring = false;
    for (int y = D; y <= D + r - 1; ++y) {
        int x = E;
        while (x > F && !PixelInBox(x, y)) --x;
        while (x > F && PixelInBox(x, y)) --x;
        while (x > F && !PixelInBox(x, y)) --x;
        const int K = x;
        if (K <= F) continue;
        bool closed = false;
        for (int yy = D; yy <= y - 1 && !closed; ++yy) closed = PixelInBox(K + 1, yy);
        bool below = false;
        for (int yy = y + 1; yy <= D + r - 1 && !below; ++yy) below = PixelInBox(K + 1, yy);
        closed = closed && below;
        auto walk = [&](int sx, int sy, int dx, int dy) {
            for (int px = sx, py = sy; inWindow(px, py); px += dx, py += dy)
                if (PixelInBox(px, py)) return true;
            return false;
        };
        if (closed && walk(K, y - 1, -1, -1) && walk(K + 2, y + 1, 1, 1) && walk(K, y + 1, -1, 1) &&
            walk(K + 2, y - 1, 1, -1)) {
            if (!PixelInBox(K + 2, y) || !PixelInBox(K + 1, y - 1) || !PixelInBox(K + 1, y + 1)) return kVoiceSemi;
            ring = true;  // a one-dot hole: the profiles may still find strokes
        }
        break;
    }

    // Depth profiles from the window's top edge and right edge.
    std::vector<int> pc(static_cast<size_t>(W)), pr(static_cast<size_t>(H));
    for (int l = 0; l < W; ++l) {
        int n = 0;
        while (n < r && !PixelInBox(E - l, D + n)) ++n;
        pc[l] = n;
    }
    for (int m = 0; m < H; ++m) {
        int n = 0;
        while (n < r && !PixelInBox(E - n, D + m)) ++n;
        pr[m] = n;
    }
    const int q = a == 1 ? (4 * r) / 5 : r;
    const bool rowPair = StrokePair(pr, q);
    const bool colPair = StrokePair(pc, q);
    if (rowPair && colPair) return kVoiceVoiced;
    if (ring) return kVoiceSemi;
    if (rowPair != colPair) return flag2 != 0 ? kNoDecision : kVoiceVoiced;
    return kNoDecision;
}

}  // namespace shape
