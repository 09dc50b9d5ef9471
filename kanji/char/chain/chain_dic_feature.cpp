// Border tracing and the directional feature of a character box.
//
// The box is copied into an int grid with a border of 0, its bottom row
// first. Borders are traced cell by cell (eight neighbours examined in
// decreasing direction order, the way back last); each step over two points
// counts in one of 16 directions in the grid cell of its first point. The
// histogram is folded to 8 directions, smoothed with a 5 x 5 kernel and
// sampled every second cell, then divided by the larger side of the ink box.
#include "kanji/char/chain/chain_dic_feature.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "kanji/char/chain/chain_dic_buffer.h"

namespace {

constexpr int kHistCells = 13;   // histogram grid side
constexpr int kHistDirs = 16;
constexpr int kFeatDirs = 8;
constexpr int kFeatCells = 7;    // sampled grid side
constexpr int kSeparator = -1;   // point (-1, -1) ends a border

// Cell marks of the tracer.
constexpr int kInk = 1;
constexpr int kStartMark = -3;
constexpr int kTracedMark = 3;
constexpr int kIsolatedMark = 2;

// Neighbour offsets of the eight directions: (dx, drow).
constexpr int kDirDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDirDrow[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// 16-direction code of a two-point step, by [drow + 2][dx + 2].
constexpr int kStepDirection[5][5] = {
    {6, 5, 4, 3, 2},
    {7, 6, 4, 2, 1},
    {8, 8, 0, 0, 0},
    {9, 10, 12, 14, 15},
    {10, 11, 12, 13, 14},
};

constexpr double kKernel[5][5] = {
    {0, 0.0092, 0.0169, 0.0092, 0},
    {0.0092, 0.0573, 0.1054, 0.0573, 0.0092},
    {0.0169, 0.1054, 0.1939, 0.1054, 0.0169},
    {0.0092, 0.0573, 0.1054, 0.0573, 0.0092},
    {0, 0.0092, 0.0169, 0.0092, 0},
};

bool Dot(const ZOK_IMAGE& image, int x, int y) {
    return (image.data[static_cast<size_t>(y) * image.bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// A grid of ints with a border of 0, addressed (column, row).
struct Grid {
    int width = 0, height = 0;
    BasisBuffer<int> cells;
    void Allocate(int w, int h) {
        width = w;
        height = h;
        cells.Allocate(static_cast<size_t>(w) * h);
    }
    int& At(int col, int row) { return cells[static_cast<size_t>(row) * width + col]; }
};

struct Points {
    int x[kDirFeatMaxPoints];
    int row[kDirFeatMaxPoints];
    int count = 0;
    bool Add(int px, int prow) {
        if (count >= kDirFeatMaxPoints) return false;
        x[count] = px;
        row[count] = prow;
        ++count;
        return true;
    }
};

// Traces one border from the start cell; false when the point store is full.
bool TraceBorder(Grid& g, Points& pts, int col, int row, int startDir) {
    if (!pts.Add(col, row)) return false;
    g.At(col, row) = kStartMark;
    int cx = col, cr = row;
    int first = startDir - 1;
    bool firstStep = true;
    for (;;) {
        int found = -1;
        for (int i = 0; i < 8; ++i) {
            const int dir = ((first - i) % 8 + 8) % 8;
            if (g.At(cx + kDirDx[dir], cr + kDirDrow[dir]) != 0) {
                found = dir;
                break;
            }
        }
        if (found < 0) {
            if (firstStep) g.At(cx, cr) = kIsolatedMark;
            break;
        }
        const int nx = cx + kDirDx[found], nr = cr + kDirDrow[found];
        if (g.At(nx, nr) == kStartMark) break;
        g.At(nx, nr) = kTracedMark;
        if (!pts.Add(nx, nr)) return false;
        cx = nx;
        cr = nr;
        first = found + 3;
        firstStep = false;
    }
    return pts.Add(kSeparator, kSeparator);
}

}  // namespace

int GetDirFeat(double* out, const ZOK_IMAGE* image, int x, int y, int width, int height) {
    if (!out) return kDirFeatNoInk;
    std::fill(out, out + 392, 0.0);
    if (!image || !image->data || image->width <= 0 || image->height <= 0) return kDirFeatNoInk;
    // Clip the rectangle to the image.
    int x1 = std::max(x, 0), y1 = std::max(y, 0);
    int x2 = std::min(x + width, static_cast<int>(image->width));
    int y2 = std::min(y + height, static_cast<int>(image->height));
    if (x2 <= x1 || y2 <= y1) return kDirFeatNoInk;
    const int w = x2 - x1, h = y2 - y1;

    // Step 1: the box, bottom row first, and the bounding box of its ink.
    Grid box;
    box.Allocate(w + 2, h + 2);
    int minCol = w + 2, maxCol = -1, minRow = h + 2, maxRow = -1;
    for (int by = 0; by < h; ++by) {
        const int row = h - by;  // grid row 1 is the box's last row
        for (int bx = 0; bx < w; ++bx) {
            if (!Dot(*image, x1 + bx, y1 + by)) continue;
            box.At(bx + 1, row) = kInk;
            minCol = std::min(minCol, bx + 1);
            maxCol = std::max(maxCol, bx + 1);
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
        }
    }
    if (maxCol < 0) return kDirFeatNoInk;
    const int inkW = maxCol - minCol + 1, inkH = maxRow - minRow + 1;

    // Step 2: the ink box alone, with its own border.
    Grid tight;
    Grid* g = &box;
    if (inkW != w || inkH != h) {
        tight.Allocate(inkW + 2, inkH + 2);
        for (int r = 0; r < inkH; ++r)
            for (int c = 0; c < inkW; ++c) tight.At(c + 1, r + 1) = box.At(minCol + c, minRow + r);
        g = &tight;
    }

    // Step 3: trace every border.
    auto pts = std::make_unique<Points>();
    for (int row = 1; row < g->height - 1; ++row) {
        for (int col = 1; col < g->width - 1; ++col) {
            if (g->At(col, row) != kInk) continue;
            int dir;
            if (g->At(col + 1, row) == 0) dir = 0;
            else if (g->At(col, row - 1) == 0) dir = 2;
            else if (g->At(col - 1, row) == 0) dir = 4;
            else if (g->At(col, row + 1) == 0) dir = 6;
            else continue;
            if (!TraceBorder(*g, *pts, col, row, dir)) return kDirFeatTooManyPoints;
        }
    }
    if (pts->count <= 3) return kDirFeatTooFewPoints;

    // Step 4: histogram of two-point steps.
    int hist[kHistCells][kHistCells][kHistDirs] = {};
    const double fx = std::max(1.0, (g->width - 1) / static_cast<double>(kHistCells));
    const double fy = std::max(1.0, (g->height - 1) / static_cast<double>(kHistCells));
    for (int i = 0; i + 2 < pts->count; ++i) {
        if (pts->x[i] == kSeparator || pts->x[i + 1] == kSeparator || pts->x[i + 2] == kSeparator) continue;
        const int dx = std::clamp(pts->x[i + 2] - pts->x[i], -2, 2);
        const int drow = std::clamp(pts->row[i + 2] - pts->row[i], -2, 2);
        const int cr = std::min(static_cast<int>(pts->row[i] / fy), kHistCells - 1);
        const int cc = std::min(static_cast<int>(pts->x[i] / fx), kHistCells - 1);
        ++hist[cr][cc][kStepDirection[drow + 2][dx + 2]];
    }

    // Steps 5-7: fold to 8 directions, smooth and sample, normalise.
    const double scale = 1.0 / std::max(inkW, inkH);
    for (int k = 0; k < kFeatDirs; ++k) {
        const int d0 = 2 * k, d1 = 2 * k + 1, dm = (2 * k - 1 + kHistDirs) % kHistDirs;
        for (int r = 0; r < kFeatCells; ++r) {
            for (int c = 0; c < kFeatCells; ++c) {
                double sum = 0;
                for (int i = -2; i <= 2; ++i) {
                    const int pr = 2 * r + i;
                    if (pr < 0 || pr >= kHistCells) continue;
                    for (int j = -2; j <= 2; ++j) {
                        const int pc = 2 * c + j;
                        if (pc < 0 || pc >= kHistCells) continue;
                        const int* cell = hist[pr][pc];
                        sum += kKernel[i + 2][j + 2] * (2 * cell[d0] + cell[d1] + cell[dm]);
                    }
                }
                out[49 * k + 7 * r + c] = sum * scale;
            }
        }
    }
    return 0;
}

void ProjectFeat(const double* feature, const float* matrix, double power, int m, int d, double* out) {
    if (!feature || !matrix || !out || m <= 0 || d <= 0) return;
    double transformed[392];
    const int used = std::min(m, 392);
    for (int i = 0; i < used; ++i)
        transformed[i] = power == 1.0 ? feature[i] : std::pow(std::max(feature[i], 0.0), power);
    for (int j = 0; j < d; ++j) {
        const float* row = matrix + static_cast<size_t>(j) * m;
        double sum = 0;
        for (int i = 0; i < used; ++i) sum += row[i] * transformed[i];
        out[j] = sum;
    }
}
