// Mesh and peripheral feature arithmetic (see feature_core.h).
//
// Mesh: with the box W dots wide, dot x covers [7x, 7x+7) and cell column j
// covers [jW, (j+1)W) in units of 1/7 dot; the overlap is an integer. The
// dots wholly inside a cell column are counted a byte at a time with edge
// masks and a bit-count table; only the (at most two) border dots of each
// column are weighted one by one. Rows are treated the same way, so a cell's
// area in 1/49 dot units is the sum of row weight x column count products.
//
// Peripheral: runs of each row (and column) give four depths; each line adds
// depth x overlap to the bands it overlaps (band k covers [kN, (k+1)N) in
// 1/8 units of a line of N lines).
#include "kanji/char/features/feature_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace charfeat {
namespace {

constexpr int kBitsPerByte = 8;

// Number of set bits of each byte value.
struct BitCount {
    uint8_t n[256];
    constexpr BitCount() : n() {
        for (int i = 0; i < 256; ++i) {
            int c = 0;
            for (int b = i; b; b >>= 1) c += b & 1;
            n[i] = static_cast<uint8_t>(c);
        }
    }
};
constexpr BitCount kBitCount;

inline int Dot(const BitImage& im, int x, int y) {
    return (im.data[static_cast<long>(y) * im.bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// Black dots of row y in columns [xs, xe).
int CountRowDots(const BitImage& im, int y, int xs, int xe) {
    if (xs >= xe) return 0;
    const uint8_t* row = im.data + static_cast<long>(y) * im.bytesPerRow;
    const int firstByte = xs >> 3, lastByte = (xe - 1) >> 3;
    const uint8_t headMask = static_cast<uint8_t>(0xFF >> (xs & 7));
    const uint8_t tailMask = static_cast<uint8_t>(0xFF << (7 - ((xe - 1) & 7)));
    if (firstByte == lastByte) return kBitCount.n[row[firstByte] & headMask & tailMask];
    int count = kBitCount.n[row[firstByte] & headMask] + kBitCount.n[row[lastByte] & tailMask];
    for (int b = firstByte + 1; b < lastByte; ++b) count += kBitCount.n[row[b]];
    return count;
}

// Overlap in 1/k units of dot t ([k t, k t + k)) with the interval [a, b).
inline int Overlap(int t, int k, long a, long b) {
    const long lo = std::max<long>(static_cast<long>(t) * k, a);
    const long hi = std::min<long>(static_cast<long>(t) * k + k, b);
    return hi > lo ? static_cast<int>(hi - lo) : 0;
}

}  // namespace

const uint8_t kSquareTable[256] = {
#define SQ(x) static_cast<uint8_t>(((x) * (x) * 2 + 255) / 510)
#define SQ8(b) SQ(b), SQ(b + 1), SQ(b + 2), SQ(b + 3), SQ(b + 4), SQ(b + 5), SQ(b + 6), SQ(b + 7)
    SQ8(0),   SQ8(8),   SQ8(16),  SQ8(24),  SQ8(32),  SQ8(40),  SQ8(48),  SQ8(56),
    SQ8(64),  SQ8(72),  SQ8(80),  SQ8(88),  SQ8(96),  SQ8(104), SQ8(112), SQ8(120),
    SQ8(128), SQ8(136), SQ8(144), SQ8(152), SQ8(160), SQ8(168), SQ8(176), SQ8(184),
    SQ8(192), SQ8(200), SQ8(208), SQ8(216), SQ8(224), SQ8(232), SQ8(240), SQ8(248),
#undef SQ8
#undef SQ
};

void MeshFeature(const BitImage& im, int x1, int y1, int x2, int y2, uint8_t out[kMeshCells]) {
    const int W = x2 - x1 + 1, H = y2 - y1 + 1;
    std::memset(out, 0, kMeshCells);
    if (W <= 0 || H <= 0) return;
    // area[i][j] in units of 1/49 dot.
    int64_t area[kMeshSide][kMeshSide] = {};
    for (int y = 0; y < H; ++y) {
        // Column weights of this row, in 1/7 units.
        int64_t rowWeight[kMeshSide];
        for (int j = 0; j < kMeshSide; ++j) {
            const long a = static_cast<long>(j) * W, b = static_cast<long>(j + 1) * W;
            // Dots wholly inside: 7x >= a and 7x + 7 <= b.
            const int fullStart = static_cast<int>((a + kMeshSide - 1) / kMeshSide);
            const int fullEnd = static_cast<int>(b / kMeshSide);  // exclusive
            int64_t w = 0;
            if (fullStart < fullEnd) {
                w += static_cast<int64_t>(kMeshSide) * CountRowDots(im, y1 + y, x1 + fullStart, x1 + fullEnd);
                if (fullStart > 0 && Overlap(fullStart - 1, kMeshSide, a, b) > 0 && Dot(im, x1 + fullStart - 1, y1 + y))
                    w += Overlap(fullStart - 1, kMeshSide, a, b);
                if (fullEnd < W && Overlap(fullEnd, kMeshSide, a, b) > 0 && Dot(im, x1 + fullEnd, y1 + y))
                    w += Overlap(fullEnd, kMeshSide, a, b);
            } else {
                // A cell narrower than two dots: weigh every dot it touches.
                const int first = static_cast<int>(a / kMeshSide);
                const int last = std::min(W - 1, static_cast<int>((b - 1) / kMeshSide));
                for (int x = first; x <= last; ++x) {
                    if (Dot(im, x1 + x, y1 + y)) w += Overlap(x, kMeshSide, a, b);
                }
            }
            rowWeight[j] = w;
        }
        for (int i = 0; i < kMeshSide; ++i) {
            const int o = Overlap(y, kMeshSide, static_cast<long>(i) * H, static_cast<long>(i + 1) * H);
            if (o == 0) continue;
            for (int j = 0; j < kMeshSide; ++j) area[i][j] += o * rowWeight[j];
        }
    }
    const float cellArea = (static_cast<float>(W) / 7.0f) * (static_cast<float>(H) / 7.0f);
    for (int i = 0; i < kMeshSide; ++i) {
        for (int j = 0; j < kMeshSide; ++j) {
            const float a = static_cast<float>(area[i][j]) / 49.0f;
            const float v = 0.5f + 255.0f * a / cellArea;
            out[i * kMeshSide + j] = static_cast<uint8_t>(std::min(255, static_cast<int>(v)));
        }
    }
}

namespace {

// Appends the runs of one line given dot by dot through `dot(t)`.
template <typename DotFn>
void LineRuns(int length, int16_t* runs, DotFn dot) {
    int n = 0;
    int current = 0;  // colour of the run being built: 0 white, 1 black
    int len = 0;
    for (int t = 0; t < length; ++t) {
        const int d = dot(t);
        if (d != current) {
            runs[n++] = static_cast<int16_t>(current ? len : -len);
            current = d;
            len = 0;
        }
        ++len;
    }
    runs[n++] = static_cast<int16_t>(current ? len : -len);
    if (n < kRunSide) runs[n] = 0;
}

}  // namespace

bool RowRuns(const BitImage& im, int x, int y, int width, int height, int16_t* const* lines) {
    if (height > kMaxRunLines || width > kMaxRunLines + 1 || width <= 0 || height <= 0) return false;
    for (int r = 0; r < height; ++r) {
        const uint8_t* row = im.data + static_cast<long>(y + r) * im.bytesPerRow;
        int16_t* runs = lines[r];
        int n = 0, current = 0, len = 0;
        int t = 0;
        while (t < width) {
            const int px = x + t;
            // Whole white or black bytes extend the current run by eight.
            if ((px & 7) == 0 && t + kBitsPerByte <= width) {
                const uint8_t b = row[px >> 3];
                if (b == 0x00 || b == 0xFF) {
                    const int d = b ? 1 : 0;
                    if (d != current) {
                        runs[n++] = static_cast<int16_t>(current ? len : -len);
                        current = d;
                        len = 0;
                    }
                    len += kBitsPerByte;
                    t += kBitsPerByte;
                    continue;
                }
            }
            const int d = (row[px >> 3] >> (7 - (px & 7))) & 1;
            if (d != current) {
                runs[n++] = static_cast<int16_t>(current ? len : -len);
                current = d;
                len = 0;
            }
            ++len;
            ++t;
        }
        runs[n++] = static_cast<int16_t>(current ? len : -len);
        if (n < kRunSide) runs[n] = 0;
    }
    return true;
}

bool ColumnRuns(const BitImage& im, int x, int y, int width, int height, int16_t* const* lines) {
    if (width > kMaxRunLines || height > kMaxRunLines + 1 || width <= 0 || height <= 0) return false;
    for (int c = 0; c < width; ++c) {
        LineRuns(height, lines[c], [&](int t) { return Dot(im, x + c, y + t); });
    }
    return true;
}

void AccumulateBands(int16_t* const* lines, int count, int length, PeriSums& sums) {
    std::memset(&sums, 0, sizeof(sums));
    for (int t = 0; t < count; ++t) {
        const int16_t* r = lines[t];
        // Walk the runs until they cover the line; a last run reaching past
        // the length is cut there.
        int pos = 0, blackRuns = 0;
        int firstStart = length;              // white run touching the start
        int secondBlackStart = -1;            // start of the second black run
        int lastBlackEnd = -1, secondLastBlackEnd = -1;
        for (int k = 0; k < kRunSide && pos < length; ++k) {
            const int run = r[k];
            int len = run < 0 ? -run : run;
            if (pos + len > length) len = length - pos;
            if (k == 0 && run <= 0) firstStart = len;
            if (run > 0 && len > 0) {
                if (blackRuns == 1) secondBlackStart = pos;
                ++blackRuns;
                secondLastBlackEnd = lastBlackEnd;
                lastBlackEnd = pos + len;
            }
            if (len == 0 && k > 0) break;  // a run list that ends early
            pos += len;
        }
        int firstEnd = length, secondStart = length, secondEnd = length;
        if (blackRuns == 0) {
            firstStart = length;
        } else {
            firstEnd = length - lastBlackEnd;
            if (blackRuns >= 2) {
                secondStart = secondBlackStart;
                secondEnd = length - secondLastBlackEnd;
            }
        }
        const int depth[4] = {firstStart, firstEnd, secondStart, secondEnd};
        for (int k = 0; k < kPeriBands; ++k) {
            const int o = Overlap(t, kPeriBands, static_cast<long>(k) * count, static_cast<long>(k + 1) * count);
            if (o == 0) continue;
            for (int d = 0; d < 4; ++d) sums.sum[d][k] += static_cast<int64_t>(depth[d]) * o;
        }
    }
}

void FinishPeri(const PeriSums& rows, const PeriSums& columns, int width, int height,
                uint8_t out[kPeriBytes]) {
    const float divisor = (static_cast<float>(height) / 8.0f) * static_cast<float>(width);
    // Byte groups: first depths (left, right, top, bottom), then second depths.
    const PeriSums* source[4] = {&rows, &rows, &columns, &columns};
    const int side[4] = {0, 1, 0, 1};
    for (int depthKind = 0; depthKind < 2; ++depthKind) {
        for (int g = 0; g < 4; ++g) {
            for (int k = 0; k < kPeriBands; ++k) {
                const int64_t s = source[g]->sum[side[g] + 2 * depthKind][k];
                const float acc = static_cast<float>(s) / 8.0f;
                const float v = std::sqrt(acc * 65025.0f / divisor) + 0.5f;
                out[depthKind * kPeriHalf + g * kPeriBands + k] =
                    static_cast<uint8_t>(std::min(255, static_cast<int>(v)));
            }
        }
    }
}

void PeriFeature(const BitImage& im, int x1, int y1, int x2, int y2, int16_t* const* lines,
                 uint8_t out[kPeriBytes]) {
    const int W = x2 - x1 + 1, H = y2 - y1 + 1;
    std::memset(out, 0, kPeriBytes);
    if (W >= kPeriMaxSide || H >= kPeriMaxSide || W <= 0 || H <= 0) return;
    PeriSums rows, columns;
    if (!RowRuns(im, x1, y1, W, H, lines)) return;
    AccumulateBands(lines, H, W, rows);
    if (!ColumnRuns(im, x1, y1, W, H, lines)) return;
    AccumulateBands(lines, W, H, columns);
    FinishPeri(rows, columns, W, H, out);
}

}  // namespace charfeat
