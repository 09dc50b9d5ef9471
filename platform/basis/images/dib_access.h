// Reading a packed DIB block: the size of its colour table (and the most
// entries its depth allows), where its pixels start, the size of a row, a
// pixel's luminance through the colour table, the resolution conversions
// between dots per inch, pixels per metre and dots per centimetre, and the
// range of resolutions accepted. Shared by the support library's page work
// and the front end.
//
// A packed DIB is the header (`biSize` bytes), the colour table of 4-byte
// entries (blue, green, red, reserved), and the rows bottom row first, each
// padded to 4 bytes. The callers convert bit-field DIBs before they get here,
// so no colour masks are stepped over.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"
#include "platform/export.h"

// Resolution unit of a TIFF page whose values are dots per centimetre.
inline constexpr int kResolutionUnitCentimetre = 3;
// The resolutions, in dots per inch, that a page or the engine may be set
// to: the arithmetic on sizes in dots and resolutions (block limits of
// layout, the twofold enlargement) stays within 32 bits up to these.
inline constexpr int32_t kMinResolutionDpi = 1;
inline constexpr int32_t kMaxResolutionDpi = 30000;

// The most colour-table entries a DIB of the bit count may declare: 2 to
// the bit count for 1, 4 and 8 bits, 256 for deeper pixels (whose table
// only suggests a display palette).
ZOK_API uint32_t GetDIBPaletteLimit(unsigned bitCount);
// biClrUsed is within that limit (0 always is). Every check of a header
// handed in refuses a DIB without it: a larger count describes a table
// that no DIB of its depth holds, and rows read after it would lie past
// the block.
ZOK_API bool DIBPaletteCountFits(const BITMAPINFOHEADER* header);
// Entries of the colour table: biClrUsed when set and within the limit;
// otherwise (also for a count past the limit, which is never trusted) 2 to
// the bit count when the count has none of the bits 0xF2 (1, 4 and 8
// bits), else none. 0 for a null header.
ZOK_API uint32_t GetDIBPaletteEntries(const BITMAPINFOHEADER* header);
// The colour table's size in bytes (entries x 4).
ZOK_API uint32_t GetDIBPaletteSize(const BITMAPINFOHEADER* header);
// First pixel row (the bottom row): block + biSize + colour-table bytes.
ZOK_API uint8_t* GetDIBBits(const BITMAPINFOHEADER* header);
// Bytes of one row: (bits per pixel x width + 31) / 32 x 4, in 64 bits.
ZOK_API uint64_t GetDIBRowBytes(int64_t width, int64_t bitCount);
// The pixels of row y counted from the top (rows are stored bottom-up), and
// the colour-table index of dot x in such a row of 1, 4 or 8 bits. The
// caller has checked the header, the dot and the bit count.
ZOK_VISIBLE const uint8_t* GetDIBRowFromTop(const BITMAPINFOHEADER* header, int32_t y);
ZOK_VISIBLE uint32_t GetDIBIndexInRow(const uint8_t* row, unsigned bits, int32_t x);

// Luminance 0 (black) .. 255 (white) of the dot at column x, row y counted
// from the top: (299 red + 587 green + 114 blue) / 1000. Indexed pixels
// (1, 4 and 8 bits) go through the colour table; an index beyond the table
// reads as white. -1 for a null header, a dot off the page, a bit count
// other than 1, 4, 8 and 24, or a colour-table count past the limit.
ZOK_API int GetDIBLuminance(const BITMAPINFOHEADER* header, int32_t x, int32_t y);

// Luminance of colour-table entry `index`; white (255) for an index beyond
// the table or a null header.
ZOK_API int GetDIBPaletteLuminance(const BITMAPINFOHEADER* header, uint32_t index);

// Conversions in integer arithmetic with truncating division.
// Dots per inch to pixels per metre: (dpi x 10000 + 127) / 254.
ZOK_API int32_t DpiToPelsPerMeter(int32_t dpi);
// Pixels per metre to dots per inch: (ppm x 254 + 5000) / 10000.
ZOK_API int32_t PelsPerMeterToDpi(int32_t pelsPerMeter);
// Dots per centimetre to dots per inch: (value x 254 + 50) / 100.
ZOK_API int32_t DotsPerCentimetreToDpi(int32_t dotsPerCentimetre);
// kMinResolutionDpi <= dpi <= kMaxResolutionDpi.
ZOK_API bool ResolutionInRange(int64_t dpi);
// A resolution value in the given unit as dots per inch: unit 3 (dots per
// centimetre) is converted, every other unit is taken as dots per inch.
ZOK_API int32_t ResolutionToDpi(int32_t value, int unit);
