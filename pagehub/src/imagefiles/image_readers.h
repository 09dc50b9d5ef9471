// The readers of BMP and JPEG files and the expansion of run-length-coded
// BMP pixels, which the DIB work object shares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "pagehub/src/imagefiles/dib_work.h"

// The most dots a reader makes an image of whatever the file's data: a
// square of the engine's largest paper side (9,504 dots, paper kinds 7 and
// 8), the largest page any caller hands on. Run-length BMP files
// and JPEG files can claim far larger images than their data codes (a few
// bytes may claim 32,767 x 32,767 dots); above this size the data must be
// able to code every dot of the image.
inline constexpr uint64_t kUnbackedImageDots = uint64_t{9504} * 9504;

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

// Whether `size` bytes of run-length data may stand for an image of
// width x height dots. A run-length file can leave any part of its image
// unwritten (row ends, moves, an early end), so a few bytes can claim
// 32,767 x 32,767 dots and a block of about 1 GB. An image of up to
// kUnbackedImageDots is always accepted; a larger one only when its data
// could spell out every dot with the longest runs (255 dots per 2-byte
// code), as an encoder that writes every row does. False for a side of 0
// or less, or above 32,767.
bool RunLengthSizeBacked(int64_t width, int64_t height, uint64_t size);

// Makes colour-table entry 0 white and entry 1 black and inverts the bytes
// of the pixel rows (row bytes x height), so that bit 1 is black. Nothing
// for a DIB whose table has fewer than two entries.
void InvertDIB1(BITMAPINFOHEADER* dib);
