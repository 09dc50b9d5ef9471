// Twofold enlargement of a 24-bit DIB by bilinear interpolation, for the
// low-resolution colour pages that are recognised at twice their size.
//
// One process-wide object (`g_resizeImage`) holds the last result and owns
// it until the next enlargement or until the object is released at the end
// of the page. A result dot (column X, row Y, rows counted from the bottom
// as stored) samples the source at (X / 2 - 0.25, Y / 2 - 0.25). The inner
// dots, nearly all of the page, use integer weights in 256ths (exact binary
// fractions of the same sample); the border dots use floating point.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"

struct ResizePixel {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;  // always 0
};

class CResizeImage {
public:
    CResizeImage() = default;
    CResizeImage(const CResizeImage&) = delete;
    CResizeImage& operator=(const CResizeImage&) = delete;
    virtual ~CResizeImage();

    // Stores the source: its size in dots, bytes per row, first (bottom)
    // row, borrowed, and pixels per metre.
    void Init(int width, int height, int rowBytes, const uint8_t* pixels, int32_t xPelsPerMeter,
              int32_t yPelsPerMeter);
    // Frees the previous result and makes a new one: the result DIB, which
    // stays the object's, or null for a factor other than 2. Throws
    // std::bad_alloc when memory fails.
    BITMAPINFOHEADER* Enlarge(int factor);
    // The source dot with x and y clamped to the source.
    ResizePixel GetPixel(int x, int y) const;
    // Result dot (x, y) computed in floating point.
    ResizePixel SampleBilinear(int x, int y) const;

private:
    void Enlarge2x();
    void Store(int x, int y, ResizePixel pixel);

    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int sourceRowBytes_ = 0;
    const uint8_t* sourcePixels_ = nullptr;
    int32_t sourceXPelsPerMeter_ = 0;
    int32_t sourceYPelsPerMeter_ = 0;
    int resultRowBytes_ = 0;
    uint8_t* resultPixels_ = nullptr;
    uint8_t* result_ = nullptr;  // owned: header + pixels
    BITMAPINFOHEADER resultHeader_{};
};

// The factor of the one enlargement there is.
inline constexpr int kEnlargementFactor = 2;

// The process's object, null when there is none.
extern CResizeImage* g_resizeImage;

// Creates the object when there is none: 1 when it exists afterwards, 0 when
// creating it failed.
int CreateResizeImage();
// Destroys the object and its last result.
void ReleaseResizeImage();
// The DIB (24 bits per pixel; the caller makes sure) enlarged by the factor:
// a DIB that the object owns until the next enlargement or its release, or
// null (no memory, a factor other than 2, a null or malformed DIB).
BITMAPINFOHEADER* EnlargeDIB(const BITMAPINFOHEADER* dib, int factor);
