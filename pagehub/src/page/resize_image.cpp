// Twofold bilinear enlargement (see resize_image.h).
//
// Inner result rows Y = 1 .. 2h-3 and columns X = 1 .. 2w-2 lie between the
// source dots (c, r) and (c+1, r+1) with c = (X-1)/2, r = (Y-1)/2, at the
// fractions 1/4 or 3/4 in each direction; the four products of those
// fractions are the weights 144, 48, 48, 16 (in 256ths), ordered by which
// quarter the dot falls in. Row 0, the last two rows and the first and last
// columns need the edge clamping and are sampled in floating point.
#include "pagehub/src/page/resize_image.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <new>

#include "platform/basis/images/dib_access.h"

// EnlargeDIB is the way in: it creates this object on demand, Init records the source, and Enlarge
// allocates the result that Enlarge2x fills. Since the result is shared, a pointer from one call
// dies with the next.
CResizeImage* g_resizeImage = nullptr;

namespace {
constexpr uint32_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr int kBytesPerPixel = 3;
constexpr int kBitsPerPixel = 24;
constexpr int kWeightShift = 8;  // weights are 256ths
constexpr int kNear = 144;       // (3/4)^2
constexpr int kSide = 48;        // 3/4 x 1/4
constexpr int kFar = 16;         // (1/4)^2

// Weights of the source dots (c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1)
// by the parity of the result row and column.
struct QuarterWeights {
    // Each set adds up to 256, so a flat area keeps its exact value and a sum of 255s shifts back
    // to 255, which still fits a byte.
    int a, b, d, e;
};
constexpr QuarterWeights kOddRowOddColumn{kNear, kSide, kSide, kFar};
constexpr QuarterWeights kOddRowEvenColumn{kSide, kNear, kFar, kSide};
constexpr QuarterWeights kEvenRowOddColumn{kSide, kFar, kNear, kSide};
constexpr QuarterWeights kEvenRowEvenColumn{kFar, kSide, kSide, kNear};

// Rows are padded to whole 32-bit words: 5 dots take 15 bytes and give (120 + 31) / 32 * 4 = 16.
int RowBytes24(int64_t width) { return static_cast<int>((width * kBitsPerPixel + 31) / 32 * 4); }
}  // namespace

CResizeImage::~CResizeImage() { delete[] result_; }

void CResizeImage::Init(int width, int height, int rowBytes, const uint8_t* pixels, int32_t xPelsPerMeter,
                        int32_t yPelsPerMeter) {
    sourceWidth_ = width;
    sourceHeight_ = height;
    sourceRowBytes_ = rowBytes;
    // Only the pointer is kept, so the pixels must outlive the Enlarge call that follows.
    sourcePixels_ = pixels;
    sourceXPelsPerMeter_ = xPelsPerMeter;
    sourceYPelsPerMeter_ = yPelsPerMeter;
}

// Clamping repeats the border dots outward, which lets SampleBilinear ask for column -1 or one
// past the end. Without a usable source the dot is black.
ResizePixel CResizeImage::GetPixel(int x, int y) const {
    if (sourcePixels_ == nullptr || sourceWidth_ <= 0 || sourceHeight_ <= 0) return ResizePixel{0, 0, 0, 0};
    x = x < 0 ? 0 : (x >= sourceWidth_ ? sourceWidth_ - 1 : x);
    y = y < 0 ? 0 : (y >= sourceHeight_ ? sourceHeight_ - 1 : y);
    const uint8_t* p = sourcePixels_ + static_cast<int64_t>(sourceRowBytes_) * y + static_cast<int64_t>(x) * 3;
    return ResizePixel{p[0], p[1], p[2], 0};
}

ResizePixel CResizeImage::SampleBilinear(int x, int y) const {
    const double sx = x * 0.5 - 0.25;
    const double sy = y * 0.5 - 0.25;
    // The floor matters at the low border, where a plain cast would turn -0.25 into 0. For X = 0,
    // sx is -0.25, so ix is -1 and fx is 0.75; both columns clamp to 0 and the dot depends on
    // source column 0 alone.
    const int ix = static_cast<int>(std::floor(sx));
    const int iy = static_cast<int>(std::floor(sy));
    const double fx = sx - ix;
    const double fy = sy - iy;
    const ResizePixel p00 = GetPixel(ix, iy);
    const ResizePixel p10 = GetPixel(ix + 1, iy);
    const ResizePixel p01 = GetPixel(ix, iy + 1);
    const ResizePixel p11 = GetPixel(ix + 1, iy + 1);
    const double w00 = (1 - fx) * (1 - fy);
    const double w10 = fx * (1 - fy);
    const double w01 = (1 - fx) * fy;
    const double w11 = fx * fy;
    auto channel = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        // The fractions are 0.25 or 0.75, so the weights are exact in binary, and cutting off the
        // fraction gives the same value as the integer path's shift.
        const double v = a * w00 + b * w10 + c * w01 + d * w11;
        return static_cast<uint8_t>(static_cast<int>(v) & 0xFF);
    };
    return ResizePixel{channel(p00.blue, p10.blue, p01.blue, p11.blue),
                       channel(p00.green, p10.green, p01.green, p11.green),
                       channel(p00.red, p10.red, p01.red, p11.red), 0};
}

// There is no bounds check: x and y must lie inside the result, and resultPixels_ must be set.
void CResizeImage::Store(int x, int y, ResizePixel pixel) {
    uint8_t* p = resultPixels_ + static_cast<int64_t>(resultRowBytes_) * y + static_cast<int64_t>(x) * kBytesPerPixel;
    p[0] = pixel.blue;
    p[1] = pixel.green;
    p[2] = pixel.red;
}

BITMAPINFOHEADER* CResizeImage::Enlarge(int factor) {
    // The old result goes first, even when the factor is then refused. Both pointers are cleared
    // before the allocation, so if new throws, the destructor does not free the block twice.
    delete[] result_;
    result_ = nullptr;
    resultPixels_ = nullptr;
    if (factor != kEnlargementFactor || sourcePixels_ == nullptr || sourceWidth_ <= 0 || sourceHeight_ <= 0) {
        return nullptr;
    }
    const int width = sourceWidth_ * kEnlargementFactor;
    const int height = sourceHeight_ * kEnlargementFactor;
    resultRowBytes_ = RowBytes24(width);
    resultHeader_ = BITMAPINFOHEADER{};
    resultHeader_.biSize = kHeaderBytes;
    resultHeader_.biWidth = width;
    resultHeader_.biHeight = height;
    resultHeader_.biPlanes = 1;
    resultHeader_.biBitCount = kBitsPerPixel;
    resultHeader_.biCompression = 0;
    resultHeader_.biSizeImage = static_cast<uint32_t>(static_cast<int64_t>(height) * resultRowBytes_);
    // Doubling the resolution along with the dots keeps the physical size of the page unchanged.
    resultHeader_.biXPelsPerMeter = sourceXPelsPerMeter_ * kEnlargementFactor;
    resultHeader_.biYPelsPerMeter = sourceYPelsPerMeter_ * kEnlargementFactor;
    const size_t bytes = kHeaderBytes + static_cast<size_t>(resultHeader_.biSizeImage);
    // Header and pixels share one block, so one delete[] frees both. Zeroing it matters for the
    // row padding, which is not written later: a source 3 dots wide gives 18 pixel bytes in a
    // 20-byte row.
    result_ = new uint8_t[bytes]();
    std::memcpy(result_, &resultHeader_, kHeaderBytes);
    resultPixels_ = result_ + kHeaderBytes;
    Enlarge2x();
    return reinterpret_cast<BITMAPINFOHEADER*>(result_);
}

void CResizeImage::Enlarge2x() {
    const int width = sourceWidth_ * kEnlargementFactor;
    const int height = sourceHeight_ * kEnlargementFactor;
    // At the last y, 2h - 3, r is h - 2, so the row above it in memory, `high`, is still the last
    // source row. A source of one row skips this loop entirely.
    for (int y = 1; y <= height - 3; ++y) {
        const int r = (y - 1) / 2;
        const bool oddRow = (y % 2) != 0;
        const uint8_t* low = sourcePixels_ + static_cast<int64_t>(sourceRowBytes_) * r;
        const uint8_t* high = low + sourceRowBytes_;
        uint8_t* out = resultPixels_ + static_cast<int64_t>(resultRowBytes_) * y;
        // An odd y lies a quarter of the way from row r to r + 1 and favours r; an even y lies
        // three quarters of the way and favours r + 1.
        const QuarterWeights odd = oddRow ? kOddRowOddColumn : kEvenRowOddColumn;
        const QuarterWeights even = oddRow ? kOddRowEvenColumn : kEvenRowEvenColumn;
        // Result columns 2c + 1 (odd) and 2c + 2 (even) both lie between
        // source columns c and c + 1: X = 1 .. 2 x width - 2 in pairs.
        for (int c = 0; c + 1 < sourceWidth_; ++c) {
            const uint8_t* p00 = low + c * kBytesPerPixel;
            const uint8_t* p01 = high + c * kBytesPerPixel;
            uint8_t* pair = out + (2 * c + 1) * kBytesPerPixel;
            for (int k = 0; k < kBytesPerPixel; ++k) {
                const int tl = p00[k], tr = p00[k + kBytesPerPixel], bl = p01[k], br = p01[k + kBytesPerPixel];
                // With 100 on the left and 200 on the right in both rows, the odd-row, odd-column
                // dot is (14400 + 9600 + 4800 + 3200) >> 8 = 125, a quarter of the way across.
                pair[k] = static_cast<uint8_t>((tl * odd.a + tr * odd.b + bl * odd.d + br * odd.e) >> kWeightShift);
                pair[k + kBytesPerPixel] =
                    static_cast<uint8_t>((tl * even.a + tr * even.b + bl * even.d + br * even.e) >> kWeightShift);
            }
        }
        Store(0, y, SampleBilinear(0, y));
        Store(width - 1, y, SampleBilinear(width - 1, y));
    }
    // For a source of one row these are 0, 0 and 1; row 0 is then simply written twice with the
    // same values.
    const int edgeRows[] = {0, height - 2, height - 1};
    for (int y : edgeRows) {
        if (y < 0) continue;
        for (int x = 0; x < width; ++x) Store(x, y, SampleBilinear(x, y));
    }
}

int CreateResizeImage() {
    // Repeated calls keep the existing object and its last result.
    if (g_resizeImage != nullptr) return 1;
    try {
        g_resizeImage = new CResizeImage();
    } catch (const std::exception&) {
        g_resizeImage = nullptr;
        return 0;
    }
    return 1;
}

void ReleaseResizeImage() {
    delete g_resizeImage;
    // Clearing the pointer lets a later EnlargeDIB create a fresh object, and makes a second
    // release harmless.
    g_resizeImage = nullptr;
}

BITMAPINFOHEADER* EnlargeDIB(const BITMAPINFOHEADER* dib, int factor) {
    // A negative height, which marks a top-down DIB, is refused as well. This return comes before
    // the object is touched, so the previous result survives it.
    if (dib == nullptr || dib->biWidth <= 0 || dib->biHeight <= 0) return nullptr;
    if (CreateResizeImage() == 0) return nullptr;
    try {
        g_resizeImage->Init(dib->biWidth, dib->biHeight, RowBytes24(dib->biWidth), GetDIBBits(dib),
                            dib->biXPelsPerMeter, dib->biYPelsPerMeter);
        // The source must not be the result of an earlier call, because Enlarge frees that block
        // before reading any dots.
        return g_resizeImage->Enlarge(factor);
    } catch (const std::exception&) {
        return nullptr;
    }
}
