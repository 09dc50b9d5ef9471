// Shape measures of the current box: run measures along rows and columns of
// the box frame, mesh and peripheral sums, and the fuzzy size classes that
// the look-alike rules combine. Everything is integer arithmetic with
// truncating division; every division has its zero case handled first.
#include "kanji/char/lookalike/shape_measures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kanji/char/classifier/classifier.h"
#include "kanji/char/entry/recog_box.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/common/setup/settings.h"

namespace shape {
namespace {

constexpr uint16_t kCodeNo = 0x836D;       // ノ
constexpr uint16_t kCodeSlash = 0x815E;    // ／
constexpr uint16_t kCodeDot = 0x8145;      // ・
constexpr uint16_t kCodeExclaim = 0x8149;  // ！
constexpr uint16_t kCodeBar = 0x8162;      // ｜
constexpr uint16_t kCodeSmallL = 0x828C;   // ｌ
constexpr double kStraightSlack = 0.005;   // relative detour of a straight stroke

// The mesh is a 7 x 7 grid stored row by row, so row 2, column 3 is entry 17. Without a buffer it
// reads 0, which the callers then see as an empty box. The index is not checked: callers keep row
// and col within 0..6.
int Mesh(int row, int col) { return MeshBuffer ? MeshBuffer[7 * row + col] : 0; }
int Peri(int index) { return PeriBuffer ? PeriBuffer[index] : 0; }
// Both bounds are inclusive here and in MeshCols and PeriSum, so MeshRows(3, 4) adds two full
// rows, 14 cells.
int MeshRows(int r0, int r1) {
    int s = 0;
    for (int r = r0; r <= r1; ++r)
        for (int c = 0; c < 7; ++c) s += Mesh(r, c);
    return s;
}
int MeshCols(int c0, int c1) {
    int s = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = c0; c <= c1; ++c) s += Mesh(r, c);
    return s;
}
// Adds a 3 x 3 block whose top left cell is (r0, c0); neither start may exceed 4, or the block
// leaves the grid.
int MeshBlock(int r0, int c0) {
    int s = 0;
    for (int r = r0; r < r0 + 3; ++r)
        for (int c = c0; c < c0 + 3; ++c) s += Mesh(r, c);
    return s;
}
int PeriSum(int from, int to) {
    int s = 0;
    for (int i = from; i <= to; ++i) s += Peri(i);
    return s;
}
// These shorthands read RecogBox afresh at each call, so a measure follows whatever box is current
// when it runs.
int W() { return RecogBox.width; }
int H() { return RecogBox.height; }
int X0() { return RecogBox.shiftX; }
int Y0() { return RecogBox.shiftY; }
int PW() { return RecogBox.paddedWidth; }
int PH() { return RecogBox.paddedHeight; }

// Runs along a line of the frame from `from` to `to` (either direction).
template <typename Dot>
int CountRuns(int from, int to, Dot dot) {
    // The loop tests for the end after handling the dot, so both ends are read and from == to
    // still looks at one dot. A run counts where white turns black, and prev starts white so that
    // a run beginning at `from` counts too: 0 1 1 0 1 gives 2.
    const int step = from <= to ? 1 : -1;
    int runs = 0, prev = 0;
    for (int i = from;; i += step) {
        const int d = dot(i);
        if (d && !prev) ++runs;
        prev = d;
        if (i == to) break;
    }
    return runs;
}
// Length of the first black run from `from` towards `to`; *ends = false when
// the line has no black dot or the run reaches `to`.
template <typename Dot>
int FirstRun(int from, int to, Dot dot, bool* ends) {
    // The length comes back even when *ends is false: 0 1 1 read to its last dot returns 2 with
    // false, while 0 1 1 0 returns 2 with true. Callers choose whether an unfinished run counts;
    // StrokeBalance takes it, FirstRunWidth turns it into 0.
    const int step = from <= to ? 1 : -1;
    int i = from;
    while (!dot(i)) {
        if (i == to) {
            *ends = false;
            return 0;
        }
        i += step;
    }
    int len = 0;
    while (dot(i)) {
        ++len;
        // The end is tested before the step, so i never passes `to`.
        if (i == to) {
            *ends = false;
            return len;
        }
        i += step;
    }
    *ends = true;
    return len;
}

}  // namespace

int PixelInBox(int x, int y) {
    const ZOK_IMAGE* img = RecogBox.image;
    if (!img || !img->data) return 0;
    // Frame position 1 is the box's first dot, hence the - 1; position 0 reads the page dot just
    // before the box, which may be a neighbour's ink.
    const int px = RecogBox.left + x - 1, py = RecogBox.top + y - 1;
    if (px < 0 || py < 0 || px >= img->width || py >= img->height) return 0;
    // One bit per dot, with the leftmost dot in the highest bit: px = 10 is bit 5 of byte 1.
    return (img->data[py * img->bytesPerRow + (px >> 3)] >> (7 - (px & 7))) & 1;
}

int RowRunCount(int y) {
    return CountRuns(X0(), PW(), [y](int x) { return PixelInBox(x, y); });
}
int ColumnRunCount(int x) {
    return CountRuns(Y0(), PH(), [x](int y) { return PixelInBox(x, y); });
}
// A result of 0 stands for a white row and also for a run that reaches the right margin without
// ending, so callers can skip both with one test.
int FirstRunWidth(int y) {
    bool ends = false;
    const int len = FirstRun(X0(), PW(), [y](int x) { return PixelInBox(x, y); }, &ends);
    return ends ? len : 0;
}
// Scans the row once from each side. With a single stroke both scans measure the same run. The
// lengths should be used only when found is set, since a failed scan can still leave a nonzero
// length.
EndRuns RowEndRuns(int y) {
    auto dot = [y](int x) { return PixelInBox(x, y); };
    bool e1 = false, e2 = false;
    EndRuns r{};
    r.first = FirstRun(X0(), PW(), dot, &e1);
    r.last = FirstRun(PW(), X0(), dot, &e2);
    r.found = e1 && e2;
    return r;
}
namespace {
// The ink of row y of the box (y = 1..height): its first and last black
// columns and its count of black dots, all 0 for a white row.
struct RowInk {
    int left = 0, right = 0, dots = 0;
};
RowInk InkOfRow(int y) {
    RowInk s{};
    // Counts from 1 to width, so ink in the margin does not widen the row's span.
    for (int x = 1; x <= RecogBox.width; ++x) {
        if (!PixelInBox(x, y)) continue;
        if (s.dots++ == 0) s.left = x;
        s.right = x;
    }
    return s;
}
}  // namespace

// Share limits of the flat-topped 3 test, in percent of the box.
constexpr int kTopBarSpanPct = 60;     // a row of the top bar spans this much of the width
constexpr int kTopBarDepthPct = 30;    // the bar ends within this much of the height
constexpr int kUnderBarDepthPct = 40;  // the two rows under the bar lie within this much
constexpr int kStrokeOffsetPct = 40;   // their ink starts this far right of the bar's left end
constexpr int kBowlSpanPct = 50;       // a row of the bottom spans this much of the width
constexpr int kBowlDepthPct = 15;      // within this much of the bottom
constexpr int kFlatThreeLeastHeight = 8;  // dots; smaller boxes show no stroke to follow
constexpr int kFlatThreeLeastWidth = 4;

// Follows the shape downwards: count the wide rows of the top bar, check that the next two rows
// keep clear of the bar's left end, then look for one wide row near the bottom. Shares are
// compared by multiplying, so nothing is lost to truncation.
int FlatToppedThree() {
    const int w = RecogBox.width, h = RecogBox.height;
    if (w < kFlatThreeLeastWidth || h < kFlatThreeLeastHeight) return 0;
    // Both the ink and its span must reach the share, so two far apart dots do not pass as a bar.
    // With w = 20 and 60 percent, 12 dots are needed.
    auto wide = [w](const RowInk& s, int pct) {
        return s.dots * 100 >= pct * w && (s.right - s.left + 1) * 100 >= pct * w;
    };
    int y = 1, barLeft = w;
    // Stops at the first row that is not wide, leaving y on the row just under the bar; the loop
    // over the two rows below relies on that.
    for (RowInk s = InkOfRow(y); y <= h && wide(s, kTopBarSpanPct); s = InkOfRow(++y)) barLeft = std::min(barLeft, s.left);
    const int barRows = y - 1;
    if (barRows == 0 || barRows * 100 > kTopBarDepthPct * h) return 0;
    for (int k = 0; k < 2; ++k, ++y) {
        if ((y - 1) * 100 >= kUnderBarDepthPct * h) return 0;
        const RowInk s = InkOfRow(y);
        // The offset is measured from the leftmost ink of the whole bar. With w = 20 the ink must
        // start at least 8 dots to the right of it; a white row also fails.
        if (s.dots == 0 || (s.left - barLeft) * 100 < kStrokeOffsetPct * w) return 0;
    }
    // With h = 20 this looks at rows 20, 19 and 18; one wide row is enough.
    for (int yy = h; (h - yy) * 100 < kBowlDepthPct * h; --yy)
        if (wide(InkOfRow(yy), kBowlSpanPct)) return 1;
    return 0;
}

// Share limits of the turned-foot test, in percent of the box.
constexpr int kStemBandTopPct = 30, kStemBandBottomPct = 70;  // rows where only the stem stands
constexpr int kStemWidthPct = 60;    // the stem takes at most this much of the width
constexpr int kFootDepthPct = 15;    // the foot lies within this much of the bottom
constexpr int kFootLeastReach = 2;   // dots the foot reaches past the stem, at least
constexpr int kTurnedFootLeastHeight = 10;  // dots

// Takes the stem's extent from the middle rows, then looks for a bottom row that runs well past it
// on the right without passing it on the left.
int BarTurnsRight() {
    const int w = RecogBox.width, h = RecogBox.height;
    if (h < kTurnedFootLeastHeight || w < 1) return 0;
    int stemLeft = w + 1, stemRight = 0;
    // With h = 20 the band is rows 7 to 14. A white row in it means the stem is broken, so the
    // test gives up.
    for (int y = 1 + h * kStemBandTopPct / 100; y <= h * kStemBandBottomPct / 100; ++y) {
        const RowInk s = InkOfRow(y);
        if (s.dots == 0) return 0;
        stemLeft = std::min(stemLeft, s.left);
        stemRight = std::max(stemRight, s.right);
    }
    // This is the span over all rows of the band, so a slanted stem measures wider than its stroke
    // and may fail the width limit.
    const int stem = stemRight - stemLeft + 1;
    if (stem <= 0 || stem * 100 > kStemWidthPct * w) return 0;
    // A thick stem needs a longer foot: a stem in columns 5 to 7 is 3 wide, so the foot must reach
    // column 10.
    const int reach = std::max(kFootLeastReach, stem);
    for (int y = h; (h - y) * 100 < kFootDepthPct * h; --y) {
        const RowInk s = InkOfRow(y);
        if (s.dots != 0 && s.left >= stemLeft && s.right >= stemRight + reach) return 1;
    }
    return 0;
}

EndRuns ColumnEndRuns(int x) {
    auto dot = [x](int y) { return PixelInBox(x, y); };
    bool e1 = false, e2 = false;
    EndRuns r{};
    r.first = FirstRun(Y0(), PH(), dot, &e1);
    r.last = FirstRun(PH(), Y0(), dot, &e2);
    r.found = e1 && e2;
    return r;
}

QuadrantMeans MeshQuadrantMeans() {
    // The four corner blocks leave out the middle row and column of the mesh, so a centred stroke
    // does not weigh on any of them.
    const int tl = MeshBlock(0, 0), tr = MeshBlock(0, 4), bl = MeshBlock(4, 0), br = MeshBlock(4, 4);
    // Each pair of blocks holds 18 cells, so these are mean cell values: top, bottom, and the two
    // diagonals.
    return QuadrantMeans{(tl + tr) / 18, (bl + br) / 18, (tl + br) / 18, (tr + bl) / 18};
}

int SingleRunRows() {
    for (int y = Y0() + 1; y <= PH() - 1; ++y) {
        // In a box this narrow the bounds would cross, and CountRuns would walk backwards over
        // them instead of reading nothing.
        if (X0() + 1 > PW() - 1) break;
        if (CountRuns(X0() + 1, PW() - 1, [y](int x) { return PixelInBox(x, y); }) >= 2) return 0;
    }
    return 1;
}

int HasManyRowRuns() {
    // A fifth of the height is skipped at top and bottom; boxes under 5 dots high answer 0.
    const int a = H() / 5;
    if (a == 0) return 0;
    int sum = 0, rows = 0;
    for (int y = Y0() + a; y <= PH() - a - 1; ++y, ++rows) sum += RowRunCount(y);
    if (rows == 0) return 0;
    // The mean is truncated before the comparison, so it must reach 4: 39 runs in 10 rows give 0,
    // 40 give 1.
    return sum / rows > 3 ? 1 : 0;
}

int MiddleColumnInkLow() {
    const int x = X0() + (W() - 2) / 2;
    // With H() = 10 and PH() = 11, low is 11 - 7 + 1 = 5, so rows 10 up to 5 are searched.
    const int low = PH() - static_cast<int>(std::lround(0.7 * H())) + 1;
    for (int y = PH() - 1; y >= low; --y)
        if (PixelInBox(x, y)) return 1;
    return 0;
}

int DoubleStrokeH() {
    const int a = H() / 10;
    if (a == 0) return 2;
    int s = 0, n = 0;
    // Samples one row per tenth of the height, away from both ends. A row counts at most 2, so one
    // busy row cannot stand in for several double ones.
    for (int y = Y0() + 2 * a + 1; y < PH() - 2 * a; y += a, ++n) s += std::min(RowRunCount(y), 2);
    if (n == 0) return 2;
    // The mean must reach 1.3 runs: two double rows out of six give 80 / 6 = 13 and answer 1, one
    // gives 11 and answers 0. The value 2 is kept for boxes too small to sample.
    return s * 10 / n > 12 ? 1 : 0;
}

int DoubleStrokeV() {
    const int a = W() / 10;
    if (a == 0 || H() / 10 == 0) return 2;
    int s = 0, n = 0;
    // Columns are sampled from the box's first one and stop two tenths short of the right margin.
    for (int x = X0() + 1; x < PW() - 2 * a; x += a, ++n) s += std::min(ColumnRunCount(x), 2);
    if (n == 0) return 2;
    return s * 10 / n > 12 ? 1 : 0;
}

int SitsHighInLine() {
    // Compares what the line leaves beyond centreOffset with what centreOffset leaves beyond the
    // box's extent. Line size 100, offset 70 and height 30 give 30 < 40, so 1; a tie gives 0.
    const int a = std::max(RecogBox.lineSize - RecogBox.centreOffset, 0);
    const int b = RecogBox.centreOffset - (ZOKTateYokoFlag == 1 ? RecogBox.recordWidth : RecogBox.recordHeight);
    return a < b ? 1 : 0;
}

int BracketOrR(int heightPct) {
    if (SitsHighInLine() || PeriSum(1, 6) <= 150 || heightPct > 84) return 1;
    return 0;
}

int AngleOrKu() {
    const int t = MeshRows(0, 1), m = MeshRows(3, 4);
    if (m == 0) return 99;
    // Truncation makes a near tie fall through: 201 against 200 still reads 100, so the aspect
    // decides.
    if (t * 100 / m > 100) return 0;
    if (aspectPercent < 110) return 1;
    return 99;
}

// Compares stroke thickness in the two directions over the middle fifth of the box: 1 when the
// runs down the columns are at least 1.5 times those along the rows, 2 for the reverse, 0 when
// neither, and 3 when the box is under 5 dots on a side. If no ink is met both means are 0 and the
// first test answers 1.
int StrokeBalance() {
    const int a = W() / 5, b = H() / 5;
    if (a == 0 || b == 0) return 3;
    int v = 0, hz = 0;
    bool ends = false;
    for (int x = X0() + 2 * a; x <= X0() + 3 * a - 1; ++x)
        v += 2 * FirstRun(Y0(), PH(), [x](int y) { return PixelInBox(x, y); }, &ends);
    for (int y = Y0() + 2 * b; y <= Y0() + 3 * b - 1; ++y)
        hz += 2 * FirstRun(X0(), PW(), [y](int x) { return PixelInBox(x, y); }, &ends);
    // The divisions are whole-number ones; doubling each run beforehand keeps half dots. Runs of 3
    // and 4 in two rows give 14 / 2 = 7, meaning 3.5 dots.
    const double e = hz / b, f = v / a;
    if (1.5 * e <= f) return 1;
    if (e >= 1.5 * f) return 2;
    return 0;
}

// Compares the end runs of the top tenth with those of a tenth just around the middle. Answers 1
// when a top run is more than twice the middle one on its side, or the middle's left run more than
// twice its right; else 2, or 0 under ten rows.
int StrokeWidthTrend() {
    const int b = (PH() - Y0() - 1) / 10;
    if (b == 0) return 0;
    auto sums = [](int y0, int y1, int* l, int* r) {
        *l = *r = 0;
        for (int y = y0; y <= y1; ++y) {
            const EndRuns e = RowEndRuns(y);
            if (!e.found) continue;
            *l += e.first;
            *r += e.last;
        }
    };
    int l0, r0, l, r;
    sums(Y0() + 1, Y0() + b, &l0, &r0);
    sums(Y0() + 5 * b, Y0() + 6 * b - 1, &l, &r);
    // Divides by the number of rows in the band, not of rows found, so skipped rows pull the mean
    // down.
    l0 /= b, r0 /= b, l /= b, r /= b;
    return (l0 > 2 * l || r0 > 2 * r || l > 2 * r) ? 1 : 2;
}

uint16_t SlashTest() {
    struct Pt {
        int x, y;
    };
    auto firstBlack = [](int y) {
        for (int x = X0(); x <= PW(); ++x)
            if (PixelInBox(x, y)) return Pt{x, y};
        return Pt{0, 0};
    };
    // The third point is taken on the box's last row: the row below it is
    // the margin, white around a whole character, and a point read there
    // would make every straight stroke look bent.
    const Pt p1 = firstBlack(Y0() + 1), p2 = firstBlack((PH() - Y0() - 2) / 2), p3 = firstBlack(PH() - 2);
    // A first black dot in the last frame column belongs to the margin, so the row holds no ink of
    // the box to measure.
    if (p1.x == PW() || p2.x == PW() || p3.x == PW()) return 99;
    auto dist = [](Pt a, Pt b) { return std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y)); };
    const float l = dist(p1, p3);
    if (l == 0.0f) return 99;
    // The detour through the middle point, relative to the direct way: legs of 5 and 6 against a
    // direct 10 give 0.1, far above the slack.
    const float t = (dist(p1, p2) + dist(p2, p3) - l) / l;
    const uint16_t best = TopCodes ? TopCodes[0] : 0;
    // When the leading candidate is already one of the two, the stroke picks between them. For
    // another candidate only a straight stroke changes anything.
    if (best == kCodeNo || best == kCodeSlash) return t >= kStraightSlack ? kCodeNo : kCodeSlash;
    return t < kStraightSlack ? kCodeSlash : 99;
}

int BracketShapeClass() {
    // The tests run in order and the first that holds decides, so moving one changes the class of
    // boxes that satisfy several.
    if (PeriSum(0, 3) * 15 < PeriSum(7, 10)) return 3;
    if (Peri(0) > 150) return 1;
    const int mid = MeshCols(3, 4);
    if (mid == 0) return -1;
    if (MeshCols(0, 1) * 100 / mid > 210) return 2;
    const int c = Mesh(1, 2) + Mesh(1, 3) + Mesh(1, 4), d = Mesh(0, 2) + Mesh(0, 3) + Mesh(0, 4);
    if (c + Mesh(2, 3) + d == 0) return 0;
    if (d > 32 || c < 34 || Mesh(6, 2) + Mesh(6, 3) + Mesh(6, 4) > 32) return c > 32 ? 1 : 0;
    return 1;
}

// Labels the box's ink and compares the heights when it falls into exactly two parts, one under
// the other: 6 when the first is less than half as high as the second, 7 for the reverse, else 0.
// Heights 10 and 21 give 6, 10 and 20 give 0.
int TwoPartHeights() {
    const ZOK_IMAGE* img = RecogBox.image;
    if (!img || !img->data) return 0;
    LabelPoolScope pool;  // the parts are scratch boxes of the shared pool
    _OUTBOX* list = nullptr;
    const int words = img->bytesPerRow / 2;
    if (!Ocr2GetRect(img->data, static_cast<int16_t>(words), static_cast<int16_t>(RecogBox.left + X0()),
                     static_cast<int16_t>(RecogBox.top + Y0()), static_cast<int16_t>(W()),
                     static_cast<int16_t>(H()), &list))
        return 0;
    if (!list || !list->next || list->next->next) return 0;
    const _OUTBOX* a = list;
    const _OUTBOX* b = list->next;
    // The second part in the list must not start above the first one's bottom row, so parts side
    // by side, or listed lower one first, give 0.
    if (b->y1 < a->y2) return 0;
    const int ha = a->y2 - a->y1 + 1, hb = b->y2 - b->y1 + 1;
    if (ha * 2 < hb) return 6;
    if (hb * 2 < ha) return 7;
    return 0;
}

// Takes height percent times width percent, so a full-size box is 10000. The grades run from 0 to
// 100 and overlap: 4000 gives 0, 50 and 33, and 7000 gives 50, 0 and 0.
Grades AreaMembership(int v) {
    Grades g{};
    g.g1 = v <= 6500 ? 0 : v <= 7500 ? (v - 6500) / 10 : 100;
    g.g2 = v <= 3500 ? 0 : v <= 4500 ? (v - 3500) / 10 : v <= 5000 ? 100 : v <= 6000 ? (6000 - v) / 10 : 0;
    g.g3 = v <= 3500 ? 0 : v <= 5000 ? (v - 3500) / 15 : v <= 6000 ? 100 : v <= 7000 ? (7000 - v) / 10 : 0;
    return g;
}
Grades StrokeMembership(int v) {
    Grades g{};
    g.g1 = v <= 60 ? 0 : v <= 70 ? (85 - v) * 4 : 100;
    g.g2 = g.g1;
    g.g3 = v <= 60 ? 100 : v <= 85 ? 10 * v - 600 : 0;
    return g;
}
Grades ColumnRatioMembership(int v) {
    Grades g{};
    g.g1 = v <= 70 ? 100 : (110 - v) * 5 / 2;
    g.g2 = v <= 85 ? 0 : v <= 90 ? 20 * v - 1700 : v <= 105 ? 100 : (110 - v) * 5 / 2;
    g.g3 = g.g2;
    return g;
}
// Overlapping grades of the width: g2 peaks from 75 to 85, g1 from 90 to 95, and g3 reaches 100 at
// 100 and stays there. A width of 88 gives 80, 40 and 0.
Grades WidthMembership(int v) {
    Grades g{};
    g.g1 = v <= 80 ? 0 : v <= 85 ? (v - 80) * 10 : v <= 90 ? 10 * v - 800 : v <= 95 ? 100 : v <= 100 ? (100 - v) * 20 : 0;
    g.g2 = v <= 70 ? 0 : v <= 75 ? (v - 70) * 20 : v <= 85 ? 100 : v <= 90 ? (90 - v) * 20 : 0;
    g.g3 = v <= 90 ? 0 : v <= 95 ? (v - 90) * 10 : v <= 100 ? 10 * v - 900 : 100;
    return g;
}

int AspectClass(int heightPct, int widthPct, int aspectPct) {
    const int a = aspectPct;
    // This is 2.5 times the aspect, truncated, less 100: 0 at 40 and 100 at 80, where the flat
    // part of p begins.
    const int rising = -static_cast<int>(a * -2.5) - 100;
    int p = 0, q = 0;
    if (a < 40) {
        q = 100;
    } else if (a < 60) {
        p = rising;
        q = (60 - a) * 5;
    } else if (a < 80) {
        p = rising;
    } else if (a < 120) {
        p = 100;
    } else if (a < 200) {
        p = 250 - static_cast<int>(1.25 * a);
    }
    // Small boxes push both sides alike, so only the aspect decides.
    auto bonus = [](int pct) { return pct < 30 ? 100 : pct < 40 ? (40 - pct) * 10 : 0; };
    p += bonus(heightPct) + bonus(widthPct);
    q += bonus(heightPct) + bonus(widthPct);
    // The sides cross between 53 (32 against 35) and 54 (35 against 30), so the answer is 2 up to
    // 53 and 1 from 54 to 199. From 200 both are equal and it is 0.
    return p > q ? 1 : p == q ? 0 : 2;
}

// Judges the box by its area and by the ratio of horizontal to vertical stroke thickness,
// answering 1, 2 or 3 for the strongest rule and 4 when nothing can be measured or no rule
// applies.
int SquareClass(int heightPct, int widthPct) {
    // At least 1, because these are the loop steps and a step of 0 would never end.
    const int g = std::max(H() / 10, 1), k = std::max(W() / 10, 1);
    int sumL = 0, sumR = 0, rows = 0;
    for (int y = Y0() + 2 * g + 1; y < PH() - 2 * g; y += g) {
        const EndRuns e = RowEndRuns(y);
        if (!e.found) continue;
        sumL += e.first, sumR += e.last, ++rows;
    }
    if (rows == 0) return 4;
    // The end runs of rows give the thickness of upright strokes; taking the heavier side keeps a
    // thin side from deciding.
    const int v = std::max(sumL / rows, sumR / rows);
    if (v == 0) return 4;
    int sumT = 0, sumB = 0, cols = 0;
    for (int x = X0() + 2 * k + 1; x < PW() - 2 * k; x += k) {
        const EndRuns e = ColumnEndRuns(x);
        if (!e.found) continue;
        sumT += e.first, sumB += e.last, ++cols;
    }
    if (cols == 0) return 4;
    const int h = std::max(sumT / cols, sumB / cols);
    const Grades a = AreaMembership(heightPct * widthPct);
    const Grades s = StrokeMembership(h * 100 / v);
    // Each rule is as strong as its weaker condition, so a 0 in either one rules it out.
    const int m1 = std::min(s.g1, a.g1), m2 = std::min(s.g2, a.g2), m3 = std::min(s.g3, a.g3);
    if (m1 == 0 && m2 == 0 && m3 == 0) return 4;
    // Ties with the third rule go to 2, and so do all-equal strengths; a tie of the first two
    // leaves it between 3 and 2.
    if (m1 > m2) return m1 > m3 ? 1 : 2;
    return m2 > m3 ? 3 : 2;
}

int FlatMarkClassH(int heightPct, int widthPct, int aspectPct) {
    // AspectClass already answers 1 from an aspect of 54, so 54 to 56 get 2 here.
    if (AspectClass(heightPct, widthPct, aspectPct) == 1) return aspectPct > 56 ? 1 : 2;
    const int c = PeriSum(0, 3), d = PeriSum(8, 11);
    if (c > 600 && c > 2 * d) return 6;
    const int e = MeshCols(0, 0), s = MeshCols(6, 6);
    // With nothing in the divisor the ratio is set to 0, which the grades below treat as a small
    // ratio, not as an extreme one.
    const int f = d == 0 ? 0 : c * 100 / d;
    const int g = s == 0 ? 0 : e * 100 / s;
    const Grades m = ColumnRatioMembership(g);
    const int fg = f < 1000 ? 100 : 0;
    const Grades w = WidthMembership(widthPct);
    const int r1 = std::min(m.g1, w.g1), r2 = std::min({m.g2, fg, w.g2}), r3 = std::min({m.g3, fg, w.g3});
    // When neither of the first two rules holds and the third does not either, plain width limits
    // decide.
    if (r1 == 0 && r2 == 0) {
        if (r3 != 0) return 3;
        if (widthPct < 30 && aspectPct > 70) return 1;
        if (widthPct < 50) return 2;
        if (widthPct < 90) return 4;
        return 3;
    }
    if (r1 > r2) return r1 > r3 ? 0 : 3;
    return r2 > r3 ? 4 : 3;
}

namespace {
// Without a mesh buffer these cells all read 0 and the corner counts as empty.
bool TopRightEmpty() { return Mesh(0, 5) == 0 && Mesh(0, 6) == 0 && Mesh(1, 5) == 0 && Mesh(1, 6) == 0; }
// The first step may be level, the next two must fall; all zeros therefore answer false.
bool PeriFalling16To19() { return Peri(17) <= Peri(16) && Peri(18) < Peri(17) && Peri(19) < Peri(18); }
}  // namespace

// The rules go from the most specific down, and the first that holds returns, so their order is
// part of the result.
int TallMarkClassH(int aspectPct, int heightPct, uint16_t code) {
    const int two = TwoPartHeights();
    if (two == 6 || two == 7) return two;
    if ((heightPct > 29 && heightPct < 45 && code == kCodeDot) ||
        (heightPct <= 29 && AspectClass(heightPct, widthPercent, aspectPercent) == 1))
        return 12;
    if (heightPct > 85 && aspectPct >= 96 && aspectPct <= 104) return 15;
    const int bands[3] = {MeshRows(0, 1), MeshRows(3, 4), MeshRows(5, 6)};
    const int mx = *std::max_element(bands, bands + 3);
    const int mn = std::max(*std::min_element(bands, bands + 3), 0);
    // An empty band ends the test here, which also keeps the division below from having a zero
    // divisor.
    if (mn < 1) return 0;
    const int h = mx * 100 / mn;
    const int span = PH() - Y0() - 1;
    const int m = span / 10;
    if (m != 0) {
        int sum = 0, n = 0;
        // Rows whose first run is missing or unfinished are left out of both the sum and the
        // count, so they do not thin the mean.
        auto take = [&](int y) {
            const int w = FirstRunWidth(y);
            if (w != 0) sum += w, ++n;
        };
        for (int y = Y0() + 1; y <= Y0() + 2 * m - 1; ++y) take(y);
        for (int y = PH() - 2 * m; y <= PH() - 1; ++y) take(y);
        if (n == 0 || sum / n == 0) return 0;
        // Even bands and a height over twelve stroke widths: a span of 40 with a mean width of 3
        // gives 1333 and passes, a width of 4 gives 1000 and does not.
        if (h < 135 && span * 100 / (sum / n) > 1200) return 2;
    }
    if (TopRightEmpty()) return 30;
    if (PeriFalling16To19() || code == kCodeExclaim) return 3;
    return 0;
}

int TallMarkClassV(int heightPct, uint16_t code, int aspectPct) {
    // Weighs the diagonal from upper right to lower left against the cells on either side that
    // such a stroke leaves white.
    const int diag = Mesh(1, 5) + Mesh(2, 4) + Mesh(3, 3) + Mesh(4, 2) + Mesh(5, 1);
    const int off = Mesh(1, 0) + Mesh(1, 1) + Mesh(2, 0) + Mesh(2, 1) + Mesh(4, 5) + Mesh(4, 6) + Mesh(5, 5) + Mesh(5, 6);
    if (diag > 1150 && off < 80) return 20;
    if (heightPct >= 50 && ZOKLastRecogChar >= 0x8340 && ZOKLastRecogChar <= 0x8390) return 10;
    if (code == kCodeBar || code == kCodeSmallL) return 11;
    // Returns in both cases, so the tests from here on see only boxes at least half the full
    // height.
    if (heightPct < 50) return aspectPct < 201 ? 12 : 8;
    if (code == kCodeDot) return aspectPct < 201 ? 0 : 8;
    if (heightPct > 85 && aspectPct >= 96 && aspectPct <= 104) return 15;
    // The labelling comes after the cheaper tests on codes and ratios, unlike in TallMarkClassH,
    // where it comes first and overrides them.
    const int two = TwoPartHeights();
    if (two == 6 || two == 7) return two;
    if (TopRightEmpty()) return 30;
    if (PeriFalling16To19()) return 3;
    return 0;
}

int CircleClass(int aspectPct, int lineSize, const _ZOK_CandInf* record) {
    if (!record) return 0;
    // Only the low byte of flags2 is used, so e lies within 0..255.
    const int e = record->flags2 & 0xFF;
    const int hr = record->rect.height;
    if (e > 50 && aspectPct >= 81 && aspectPct <= 109 && heightPercent < 40) return 4;
    const bool square = aspectPct >= 95 && aspectPct <= 105;
    if (square && lineSize == 0) return 0;
    if (!square && aspectPct > 130) return heightPercent < 75 ? 5 : 1;
    // The height test divides by the line size: without a line, no decision.
    if (lineSize == 0) return 0;
    // The limit falls as e grows: e = 20 gives 62 - 16 = 46 percent of the line, e = 50 gives 22.
    // A height of 30 in a line of 100 is thus 3 in the first case only.
    if (hr * 100 / lineSize < 62 - (4 * e / 5)) return 3;
    if (heightPercent < 75) return 5;
    if (StrokeBalance() == 2) return 2;
    return 0;
}

}  // namespace shape
