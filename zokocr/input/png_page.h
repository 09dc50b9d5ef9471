// PNG pages for the front end: a PNG file read with libpng row by row into
// a packed DIB that ZOKSetOriginalImage accepts; a cut or broken file gives
// the rows read before the fault.
#pragma once
#include <string>

#include "pagehub/include/zokocr/pagehub.h"

// The eight bytes every PNG file starts with.
bool HasPngSignature(const unsigned char* bytes, size_t count);

// Reads the PNG file at `path` into a new DIB from ZOKMemAlloc (freed with
// ZOKMemFree): 8-bit grey with a grey colour table for grey files, else
// 24-bit; alpha composed over white, 16-bit samples scaled to 8, palettes
// expanded, rows bottom-up, pHYs (pixels per metre) in the resolution
// fields. Null with a reason in *error when it cannot. When the pixel data
// breaks off after some rows (a cut file, a bad checksum), the DIB holds
// the rows read, the rest white, *damaged (when given) is set and *error
// says what libpng found; a file of which no row could be read is null.
BITMAPINFOHEADER* ReadPngPage(const std::string& path, std::string* error, bool* damaged = nullptr);
