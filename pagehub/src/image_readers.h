// The readers of BMP and JPEG files and the expansion of run-length-coded
// BMP pixels, which the DIB work object shares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "pagehub/src/dib_work.h"

// A DIB (ZOK2MemAlloc block, 40-byte header) of the BMP file open at its
// start, or null for a file it cannot use. `resolution` gets the file's dots
// per inch (unit 2), or 0, 0, unit 1 when the file has none.
BITMAPINFOHEADER* ReadBmpFile(FILE* file, DibResolution* resolution);

// A 24-bit DIB (ZOK2MemAlloc block) of the JPEG file open at its start, or
// null. `resolution` gets the file's density: unit 2 for dots per inch, 3
// for dots per centimetre, 0, 0 and unit 2 when the file gives none.
BITMAPINFOHEADER* ReadJpegFile(FILE* file, DibResolution* resolution);

// Expands `size` bytes of run-length data into the pixel rows of `dib`
// (already cleared) by its biCompression: 1 BI_RLE8, 2 BI_RLE4. 1 when
// expanded (data ending early ends the image there), 0 for any other
// compression or a bit count that does not match it.
int ExpandRLE(BITMAPINFOHEADER* dib, const uint8_t* data, size_t size);
int ExpandRLE8(BITMAPINFOHEADER* dib, const uint8_t* data, size_t size);
int ExpandRLE4(BITMAPINFOHEADER* dib, const uint8_t* data, size_t size);

// Makes colour-table entry 0 white and entry 1 black and inverts the bytes
// of the pixel rows (row bytes x height), so that bit 1 is black. Nothing
// for a DIB whose table has fewer than two entries.
void InvertDIB1(BITMAPINFOHEADER* dib);
