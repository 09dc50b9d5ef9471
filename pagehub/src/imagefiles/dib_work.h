// The front end's DIB conventions and DIB making: the resolution record that
// travels with a DIB, the engine's DIB allocator reached through the binding,
// and the conversion of a DIB of any depth to 24 bits. The colour-table size,
// pixel pointer, row size and resolution conversions are the support
// library's (platform/basis/images/dib_access.h), shared with its page work.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/basis/images/dib_access.h"
#include "platform/basis/records/dib_header.h"

// Resolution handed with a DIB: unit 3 means the values are dots per
// centimetre, any other unit dots per inch (2 is what callers pass).
struct DibResolution {
    int x;
    int y;
    int unit;
};

inline constexpr int kDibUnitInch = 2;
inline constexpr uint32_t kDibInfoHeaderBytes = 40;
inline constexpr uint32_t kCompressionNone = 0;
inline constexpr uint32_t kCompressionRle8 = 1;
inline constexpr uint32_t kCompressionRle4 = 2;
inline constexpr uint32_t kCompressionBitFields = 3;
// No page may be wider or higher than this, in dots.
inline constexpr int64_t kMaxDibSide = 32767;

// Dots per centimetre to pixels per metre: value x 100.
inline int32_t DotsPerCentimetreToPelsPerMeter(int32_t value) { return value * 100; }

// Bytes of a DIB block: header + colour table + row size x height (64 bits).
uint64_t DibBlockBytes(const BITMAPINFOHEADER* dib);

// A new DIB from the engine's ZOK2CreateDIBArea (header of 40 bytes, a
// colour table below 16 bits with entry 0 white and entry 1 black), its
// pixel rows cleared here; null when the engine is not bound or no memory.
BITMAPINFOHEADER* CreateDIB(unsigned width, unsigned height, unsigned bitCount);

// A new 24-bit DIB of the same size (from CreateDIB), or null when no
// memory. 1/4/8 bits go through the colour table (an index past the table
// is white); 16 and 32 bits through the bit-field masks (the header's when
// BI_BITFIELDS: after a 40-byte header, or inside a header of 52 bytes or
// more). Any other depth: the source itself comes back.
BITMAPINFOHEADER* ConvertDIBTo24Bit(BITMAPINFOHEADER* dib);
