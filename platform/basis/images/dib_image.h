// A 1-bit DIB as the system's 1-bit image: rows top first, most significant
// bit leftmost, 1 = black, rows of an even number of bytes.
#pragma once
#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Fills *out with a new image of the DIB (its block from ZOK2MemAlloc; the
// padding bits of each row are 0). The darker of the two colour-table
// entries is black; when both are equally dark, value 1 is black. Non-zero
// on success; 0 for a null argument, a DIB that is not 1-bit, a width or
// height outside 1..32767, or no memory (then *out is left untouched).
ZOK_API int ZokGetImageFromDIB(const BITMAPINFOHEADER* dib, ZOK_IMAGE* out);
