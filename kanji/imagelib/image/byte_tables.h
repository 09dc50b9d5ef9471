// Byte tables exported as data so that every subsystem can walk runs of dots
// a byte at a time. Bit positions count from the most significant bit
// (bit 0 = the leftmost dot of a byte).
//
// Run tables (ZOK_ftbl, ZOK_ltbl): byte 0 = number of black runs, then the
// start bit and the length of each run from the left; remaining bytes 0.
// Length tables (ZOKTable, ZOKFtable, ZOKLtable): byte 0 = number of runs,
// then the lengths of all runs from the left, black positive, white
// negative; remaining bytes 0.
#pragma once
#include <cstdint>

#include "platform/export.h"

inline constexpr int kBitsPerByte = 8;
inline constexpr int kByteValues = 256;
inline constexpr int kRunEntryBytes = 9;  // a count and up to eight values
inline constexpr int kSquareTableMiddle = 255;
inline constexpr int kSquareTableSize = 2 * kSquareTableMiddle + 1;

// [w][b]: black runs of b counting only bits w..7.
ZOK_API const uint8_t ZOK_ftbl[kBitsPerByte][kByteValues][kRunEntryBytes];
// [w][b]: black runs of b counting only bits 0..w.
ZOK_API const uint8_t ZOK_ltbl[kBitsPerByte][kByteValues][kRunEntryBytes];
// [b]: all runs of the 8 bits of b (0x05 gives 4, -5, 1, -1, 1).
ZOK_API const int8_t ZOKTable[kByteValues][kRunEntryBytes];
// [w][b]: all runs of bits w..7 of b (lengths add up to 8 - w).
ZOK_API const int8_t ZOKFtable[kBitsPerByte][kByteValues][kRunEntryBytes];
// [w][b]: all runs of bits 0..w of b (lengths add up to w + 1).
ZOK_API const int8_t ZOKLtable[kBitsPerByte][kByteValues][kRunEntryBytes];
// [b]: number of set bits of b.
ZOK_API const uint8_t ZOKBitCntTbl[kByteValues];
// [i]: 0xFF >> i, the dots from i to the end of the byte.
ZOK_API const uint8_t ZOKStMask[kBitsPerByte];
// [i]: the dots 0..i.
ZOK_API const uint8_t ZOKEdMask[kBitsPerByte];
// [i]: 0x80 >> i, the single dot i.
ZOK_API const uint8_t ZOKBlackBit[kBitsPerByte];
// [i]: (i - 255) squared; read at ZOKSqr_table[255 + d] for -255 <= d <= 255.
ZOK_API const int32_t ZOKSqr_table[kSquareTableSize];
