// The DIB work object: owns one DIB (a ZOK2MemAlloc block) through which the
// front end turns a colour page by quarter turns and rotates it by any
// angle. It lives on its user's stack and frees its DIB when it goes out of
// scope, on every way out, exceptions included.
#pragma once
#include <cstdint>

#include "pagehub/src/imagefiles/dib_work.h"

class CDibImage {
public:
    CDibImage() = default;
    ~CDibImage() { Release(); }
    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    // Takes a copy of the caller's DIB: 16 and 32 bits become 24 bits,
    // run-length pixels (compression 1 or 2) are expanded; the copy is
    // stamped with the resolution in pixels per metre. False (the old DIB
    // kept) when no memory or the DIB cannot be used.
    bool Load(const BITMAPINFOHEADER* dib, const DibResolution& resolution);
    // 1 a quarter turn clockwise, 2 a half turn, 3 a quarter turn
    // counter-clockwise; false (the DIB kept) when empty, for any other
    // kind, or when the turned DIB cannot be made.
    bool Turn(int kind);
    // Rotation by `degrees` about the centre, keeping the size; positive
    // turns clockwise as displayed. False when empty or no memory.
    bool Rotate(double degrees);
    // A new block holding a copy of the DIB; null when empty or no memory.
    BITMAPINFOHEADER* CopyOut() const;
    // Frees the DIB; the object is empty again.
    void Release();

    const BITMAPINFOHEADER* dib() const { return dib_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int xDpi() const { return xDpi_; }
    int yDpi() const { return yDpi_; }
    int bitCount() const { return bitCount_; }

private:
    void Take(BITMAPINFOHEADER* dib);

    BITMAPINFOHEADER* dib_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int xDpi_ = 0;
    int yDpi_ = 0;
    int bitCount_ = 0;
};

// Inverse mapping of a rotation: every destination pixel (row r from the
// bottom, column k) takes the source pixel at the rotated position about
// the centres floor(size / 2), rounded half away from zero; 0 where that
// lies outside the source. Both DIB images have the same bit count.
void RotateDIBByAngle(const BITMAPINFOHEADER* source, BITMAPINFOHEADER* dest, double scaleX, double scaleY,
                      double degrees, double offsetX, double offsetY);
