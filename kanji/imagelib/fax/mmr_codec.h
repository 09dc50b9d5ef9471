// MMR (ITU-T T.6, Group 4 fax) coding of 1-bit image rows.
//
// Coded bytes are least significant bit first (TIFF fill order 2): the
// first bit of a code word goes into bit 0 of a byte. The encoder codes a
// rectangle of an image row by row against the row above (an all-white row
// before the first) and ends with the end-of-facsimile-block (two
// end-of-line codes). The decoder writes rows into a destination image and
// stops at the end-of-facsimile-block, at the row limit, at a broken code or
// when the coded bytes run out (a broken code too).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Results of EncodeMMR other than a byte count.
constexpr int kMmrNoMemory = -1;     // its work rows could not be allocated
constexpr int kMmrNoRoom = -2;       // the code does not fit the output capacity (nothing usable written)
constexpr int kMmrBadArgument = -3;

// Codes `rowCount` rows of `width` dots starting at dot `x` of row `y` of
// the image at `rows` (row stride `strideDots`, a multiple of 8) into `out`,
// which holds `capacity` bytes. Returns the bytes written or a negative code.
int EncodeMMR(const uint8_t* rows, int strideDots, int x, int y, int width, int rowCount, uint8_t* out,
              size_t capacity);

enum class MmrStatus { kOk, kBroken, kNoMemory };

// Decodes `codeBytes` bytes of code into rows of `width` dots written from
// dot `x` of row `y` of the destination (stride `strideDots`), at most
// `rowLimit` rows. Returns the rows decoded; when the code is broken, minus
// the rows completed before it. `status` (optional) tells a broken code
// apart from a broken first row (result 0) and reports memory failure.
int DecodeMMR(const uint8_t* code, size_t codeBytes, int width, uint8_t* dest, int strideDots, int rowLimit,
              int x, int y, MmrStatus* status = nullptr);

// Decodes a caller's most-significant-bit-first code into `image`: the
// bytes are bit-reversed in place first. Returns the decoder's result.
ZOK_API int ZOKMmrExpansion(uint8_t* code, ZOK_IMAGE* image, int byteCount);
