// Rotation by any angle, sampling every destination dot from the source.
//
// Each destination dot (X, Y) is turned back about the source's centre
// (cx, cy) = ((w - 1) / 2, (h - 1) / 2) to its source position
//   x = cx + cos * (X - cx) + sin * (Y - cy)
//   y = cy - sin * (X - cx) + cos * (Y - cy),
// the inverse of the turn that takes source dot (x, y) to
//   X = cx + cos * (x - cx) - sin * (y - cy), Y = cy + sin * (x - cx) + cos * (y - cy)
// (a positive sine turns the picture clockwise on the page). The four
// source dots around that position are weighted by its fractions (bilinear
// interpolation, 8 bits a weight) and the dot is black when they are at
// least half black; at a whole position it is that dot's colour, so quarter
// and half turns are exact. Sampling backwards gives every destination dot
// its own value, so strokes keep their weight: plotting source dots
// forward has to draw some of them twice to leave no holes, which thickens
// every stroke by about half a dot across and closes the narrow gaps
// inside characters.
//
// Positions are fixed point with 32 fraction bits in 64-bit integers, each
// computed from its row's start by one product (no running sums), so the
// error stays far below a dot on the widest image. A run of eight
// destination dots whose source neighbourhood holds no ink is left white
// without sampling, and a run whose neighbourhood lies inside the source
// is sampled without the tests for dots off its edges.
#include "kanji/imagelib/image/rotate_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kFractionBits = 32;
constexpr double kOne = 4294967296.0;              // one dot in 32.32 fixed point
constexpr double kMaxComponent = 2.0;              // a sine or cosine beyond this is no angle
// The interpolation weights: the top 8 fraction bits of a position.
constexpr int kWeightBits = 8;
constexpr int kWeightShift = kFractionBits - kWeightBits;
constexpr int kWeightOne = 1 << kWeightBits;
constexpr int64_t kWeightMask = kWeightOne - 1;

bool Usable(const ZOK_IMAGE* image) {
    return image && image->data && image->width > 0 && image->height > 0 &&
           image->bytesPerRow >= (image->width + 7) / 8;
}

int64_t Fixed(double value) { return static_cast<int64_t>(std::llround(value * kOne)); }

// Dots x and x + 1 of source row y as bits 1 and 0 (dots outside are white).
int DotPair(const ZOK_IMAGE& source, int64_t x, int64_t y) {
    if (y < 0 || y >= source.height || x < -1 || x >= source.width) return 0;
    const uint8_t* row = source.data + static_cast<size_t>(y) * source.bytesPerRow;
    if (x >= 0 && x + 1 < source.width) {
        const int64_t i = x >> 3;
        const int shift = 6 - static_cast<int>(x & 7);  // x + 1 at bit 0
        if (shift >= 0) return (row[i] >> shift) & 3;
        return ((row[i] & 1) << 1) | (row[i + 1] >> 7);
    }
    const auto dot = [&](int64_t at) {
        return at >= 0 && at < source.width && (row[at >> 3] & (0x80 >> (at & 7))) != 0 ? 1 : 0;
    };
    return (dot(x) << 1) | dot(x + 1);
}

// The interpolation's decision from the four dots around the position
// (bits 1 and 0 of `upper` and `lower`: the left and right dots of rows y
// and y + 1) and its fraction bits: black when they are at least half
// black. No dot black gives 0 and all four give the whole weight, so the
// one sum serves every case without branches.
inline bool Interpolate(int upper, int lower, int64_t px, int64_t py) {
    const int fx = static_cast<int>((px >> kWeightShift) & kWeightMask);
    const int fy = static_cast<int>((py >> kWeightShift) & kWeightMask);
    const int gx = kWeightOne - fx, gy = kWeightOne - fy;
    const int top = (upper >> 1) * gx + (upper & 1) * fx;
    const int bottom = (lower >> 1) * gx + (lower & 1) * fx;
    return 2 * (top * gy + bottom * fy) >= kWeightOne * kWeightOne;
}

// The source at fixed-point position (px, py), interpolated between its
// four surrounding dots, black when at least half black.
bool Sample(const ZOK_IMAGE& source, int64_t px, int64_t py) {
    const int64_t x = px >> kFractionBits, y = py >> kFractionBits;
    return Interpolate(DotPair(source, x, y), DotPair(source, x, y + 1), px, py);
}

// Dots x and x + 1 of a row as bits 1 and 0, for 0 <= x and x + 1 below the
// width: the two bytes under them read as one 16-bit window.
inline int InnerPair(const uint8_t* row, int64_t x, int stride) {
    const int64_t i = x >> 3;
    const unsigned high = row[i];
    const unsigned low = i + 1 < stride ? row[i + 1] : 0;
    return static_cast<int>((((high << 8) | low) >> (14 - (x & 7))) & 3);
}

// One destination byte of samples whose neighbourhoods lie inside the
// source (no dot of theirs is off the page): the rows and dots are read
// without the edge tests.
uint8_t InnerByte(const ZOK_IMAGE& source, int64_t px, int64_t py, int64_t kc, int64_t ks, int first, int count) {
    uint8_t byte = 0;
    const int stride = source.bytesPerRow;
    for (int k = 0; k < count; ++k, px += kc, py -= ks) {
        const int64_t x = px >> kFractionBits, y = py >> kFractionBits;
        const uint8_t* row = source.data + static_cast<size_t>(y) * stride;
        if (Interpolate(InnerPair(row, x, stride), InnerPair(row + stride, x, stride), px, py))
            byte = static_cast<uint8_t>(byte | (0x80 >> ((first + k) & 7)));
    }
    return byte;
}

// Whether any source dot could reach the samples between fixed-point
// positions a and b (the ends of a straight run of at most eight samples):
// every source byte under the box of both ends, grown by the interpolation's
// neighbour dot, is looked at. False lets the run stay white unsampled.
bool InkNear(const ZOK_IMAGE& source, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    int64_t x1 = ax >> kFractionBits, x2 = bx >> kFractionBits;
    int64_t y1 = ay >> kFractionBits, y2 = by >> kFractionBits;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    ++x2;
    ++y2;
    if (x2 < 0 || y2 < 0 || x1 >= source.width || y1 >= source.height) return false;
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min<int64_t>(x2, source.width - 1);
    y2 = std::min<int64_t>(y2, source.height - 1);
    for (int64_t y = y1; y <= y2; ++y) {
        const uint8_t* row = source.data + static_cast<size_t>(y) * source.bytesPerRow;
        for (int64_t i = x1 >> 3; i <= (x2 >> 3); ++i)
            if (row[i]) return true;
    }
    return false;
}

// Whether every sample between positions a and b (the ends of a straight
// run) has its four dots on the source: both ends' dots, and so all between.
bool Inside(const ZOK_IMAGE& source, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    const int64_t x1 = std::min(ax, bx) >> kFractionBits, x2 = std::max(ax, bx) >> kFractionBits;
    const int64_t y1 = std::min(ay, by) >> kFractionBits, y2 = std::max(ay, by) >> kFractionBits;
    return x1 >= 0 && y1 >= 0 && x2 + 1 < source.width && y2 + 1 < source.height;
}

}  // namespace

int RotateImage(const ZOK_IMAGE* source, ZOK_IMAGE* destination, double sine, double cosine) {
    constexpr int kAlways = 1;
    if (!Usable(source) || !Usable(destination)) return kAlways;
    // A sine or cosine far outside [-1, 1] (or not a number) is no angle;
    // nothing is written then.
    if (!(std::fabs(sine) <= kMaxComponent) || !(std::fabs(cosine) <= kMaxComponent)) return kAlways;

    const int cx = (source->width - 1) / 2, cy = (source->height - 1) / 2;
    const int64_t kc = Fixed(cosine), ks = Fixed(sine);
    const int w = destination->width, h = destination->height, stride = destination->bytesPerRow;
    std::memset(destination->data, 0, static_cast<size_t>(h) * stride);

    for (int Y = 0; Y < h; ++Y) {
        // The source position of destination dot (0, Y).
        const int64_t dy = Y - cy;
        const int64_t rowX = (int64_t{cx} << kFractionBits) - cx * kc + dy * ks;
        const int64_t rowY = (int64_t{cy} << kFractionBits) + cx * ks + dy * kc;
        uint8_t* out = destination->data + static_cast<size_t>(Y) * stride;
        for (int X0 = 0; X0 < w; X0 += 8) {
            const int last = X0 + 7 < w ? X0 + 7 : w - 1;
            const int64_t ax = rowX + X0 * kc, ay = rowY - X0 * ks;
            const int64_t bx = rowX + last * kc, by = rowY - last * ks;
            if (!InkNear(*source, ax, ay, bx, by)) continue;
            if (Inside(*source, ax, ay, bx, by)) {
                out[X0 >> 3] = InnerByte(*source, ax, ay, kc, ks, X0, last - X0 + 1);
                continue;
            }
            uint8_t byte = 0;
            for (int X = X0; X <= last; ++X)
                if (Sample(*source, rowX + X * kc, rowY - X * ks)) byte = static_cast<uint8_t>(byte | (0x80 >> (X & 7)));
            out[X0 >> 3] = byte;
        }
    }
    return kAlways;
}
