// Rotation by any angle, forward-mapping every black dot.
//
// Positions are fixed point with 16 fraction bits (65536 = one dot): the
// steps per source dot are Kc = cos * 65536 and Ks = sin * 65536, truncated,
// and source dot (x, y) goes to X = x0 * 65536 + x * Kc - y * Ks,
// Y = y0 * 65536 + x * Ks + y * Kc, with offsets chosen so that the centre
// maps onto itself. The arithmetic is 64-bit, so large images cannot
// overflow; where 32 bits sufficed the results are the same.
//
// Each dot is plotted in its rounded column and on one or two rows: the row
// Y rounded up and the row Y rounded to nearest, which differ when the
// fraction of Y lies strictly between 0 and one half. Plotting the row above
// as well keeps thin strokes unbroken at small angles.
#include "kanji/imagelib/rotate_image.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int64_t kOne = 65536;          // one dot in 16.16 fixed point
constexpr int64_t kHalf = 32768;         // rounding to nearest
constexpr int64_t kAlmostOne = 65535;    // rounding up
constexpr int kFractionBits = 16;

struct Target {
    uint8_t* data;
    int width, height, bytesPerRow;
};

void SetDot(const Target& t, int64_t column, int64_t row) {
    uint8_t& byte = t.data[static_cast<size_t>(row) * t.bytesPerRow + static_cast<size_t>(column >> 3)];
    byte = static_cast<uint8_t>(byte | (0x80 >> (column & 7)));
}

void PlotRotatedDot(const Target& t, int64_t X, int64_t Y) {
    const int64_t xr = X + kHalf;
    if (xr < 0) return;
    const int64_t column = xr >> kFractionBits;
    if (column >= t.width) return;
    const int64_t yUp = Y + kAlmostOne;
    const int64_t rowA = yUp >> kFractionBits;
    if (yUp >= 0 && rowA < t.height) SetDot(t, column, rowA);
    const int64_t yNear = Y + kHalf;
    const int64_t rowB = yNear >> kFractionBits;
    if (rowB != rowA && yNear >= 0 && rowB < t.height) SetDot(t, column, rowB);
}

}  // namespace

int RotateImage(const ZOK_IMAGE* source, ZOK_IMAGE* destination, double sine, double cosine) {
    constexpr int kAlways = 1;
    if (!source || !destination || !source->data || !destination->data || source->width <= 0 ||
        source->height <= 0 || source->bytesPerRow < (source->width + 7) / 8 || destination->width <= 0 ||
        destination->height <= 0 || destination->bytesPerRow < (destination->width + 7) / 8)
        return kAlways;
    // A sine or cosine far outside [-1, 1] is no angle (and would overflow
    // the fixed point); nothing is written then.
    constexpr double kMaxComponent = 2.0;
    if (!(std::fabs(sine) <= kMaxComponent) || !(std::fabs(cosine) <= kMaxComponent)) return kAlways;

    const Target target{destination->data, destination->width, destination->height, destination->bytesPerRow};
    std::memset(target.data, 0, static_cast<size_t>(target.height) * target.bytesPerRow);

    const int w = source->width, h = source->height;
    const int cx = (w - 1) / 2, cy = (h - 1) / 2;
    const int64_t x0 = cx - static_cast<int64_t>(std::trunc(cosine * cx - sine * cy));
    const int64_t y0 = cy - static_cast<int64_t>(std::trunc(cosine * cy + sine * cx));
    const int64_t kc = static_cast<int64_t>(std::trunc(cosine * kOne));
    const int64_t ks = static_cast<int64_t>(std::trunc(sine * kOne));

    // Only dots inside the width are walked (row padding never plots).
    const int bytes = (w + 7) / 8;
    const uint8_t lastMask = (w & 7) ? static_cast<uint8_t>(0xFF00 >> (w & 7)) : 0xFF;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = source->data + static_cast<size_t>(y) * source->bytesPerRow;
        int64_t X = x0 * kOne - y * ks;
        int64_t Y = y0 * kOne + y * kc;
        for (int b = 0; b < bytes; ++b) {
            uint8_t value = row[b];
            if (b == bytes - 1) value &= lastMask;
            if (!value) {
                X += 8 * kc;
                Y += 8 * ks;
                continue;
            }
            for (int bit = 0; bit < 8; ++bit) {
                if (value & (0x80 >> bit)) PlotRotatedDot(target, X, Y);
                X += kc;
                Y += ks;
            }
        }
    }
    return kAlways;
}
