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
// without sampling.
#include "kanji/imagelib/rotate_image.h"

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
constexpr int64_t kWeightOne = int64_t{1} << kWeightBits;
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

// The source at fixed-point position (px, py), interpolated between its
// four surrounding dots, black when at least half black.
bool Sample(const ZOK_IMAGE& source, int64_t px, int64_t py) {
    const int64_t x = px >> kFractionBits, y = py >> kFractionBits;
    const int upper = DotPair(source, x, y), lower = DotPair(source, x, y + 1);
    if ((upper | lower) == 0) return false;
    if ((upper & lower) == 3) return true;
    const int64_t fx = (px >> kWeightShift) & kWeightMask, fy = (py >> kWeightShift) & kWeightMask;
    const int64_t gx = kWeightOne - fx, gy = kWeightOne - fy;
    const int64_t top = ((upper >> 1) ? gx : 0) + ((upper & 1) ? fx : 0);
    const int64_t bottom = ((lower >> 1) ? gx : 0) + ((lower & 1) ? fx : 0);
    return 2 * (top * gy + bottom * fy) >= kWeightOne * kWeightOne;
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
            if (!InkNear(*source, rowX + X0 * kc, rowY - X0 * ks, rowX + last * kc, rowY - last * ks)) continue;
            uint8_t byte = 0;
            for (int X = X0; X <= last; ++X)
                if (Sample(*source, rowX + X * kc, rowY - X * ks)) byte = static_cast<uint8_t>(byte | (0x80 >> (X & 7)));
            out[X0 >> 3] = byte;
        }
    }
    return kAlways;
}
