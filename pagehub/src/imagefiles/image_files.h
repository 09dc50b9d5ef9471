// The internals of the image-file exports: writing a DIB as BMP or JPEG and
// the 24-bit copy that the JPEG writer works from.
#pragma once
#include <cstdint>
#include <cstdio>

#include "pagehub/src/imagefiles/dib_work.h"

// The engine's ZOK2WriteBMP (file header, info header, colour table and
// rows): 0, 1544 on a short write, 17 when the engine is not bound.
int WriteBmpFile(FILE* file, const BITMAPINFOHEADER* dib);
// A 24-bit copy of a 1, 4, 8 or 24-bit DIB (40-byte header, rows bottom-up)
// in a malloc block (released with free), or null (no memory, another
// depth, run-length pixels). An index past the colour table reads white.
uint8_t* ConvertDIBToRGB24(const BITMAPINFOHEADER* dib);
// Writes the DIB as a JPEG file: the quality given with baseline forced,
// density in dots per inch from the DIB's pixels per metre, simple
// progression when `progressive` is non-zero. False on any failure.
bool WriteJpegFile(FILE* file, int quality, int progressive, const BITMAPINFOHEADER* dib);
