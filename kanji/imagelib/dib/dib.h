// Windows device-independent bitmaps (DIB) in one memory block, and BMP files.
//
// A DIB block is the 40-byte information header, a palette of 4-byte entries
// (blue, green, red, reserved) for bit counts below 16, and the rows bottom
// row first, each padded to 4 bytes. Files are written field by field in
// little-endian order; the in-memory headers use the Windows field names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
#pragma pack(pop)

static_assert(sizeof(BITMAPFILEHEADER) == 14);

namespace imagelib {
inline constexpr uint16_t kBmpType = 0x4D42;  // "BM"
inline constexpr uint32_t kFileHeaderBytes = 14;
inline constexpr int kMaxBitCount = 32;

// Row stride of a DIB: (width * bits + 31) / 32 * 4, in 64 bits.
inline uint64_t DibStride(uint64_t width, uint64_t bitCount) { return (width * bitCount + 31) / 32 * 4; }
// Bytes of palette space a DIB block reserves: 4 << bits below 16 bits, else none.
inline uint64_t DibPaletteBytes(unsigned bitCount) { return bitCount < 16 ? uint64_t{4} << bitCount : 0; }
// Palette entries that follow the header in a file: colours used when set,
// else 2 to the bit count for 1, 4 and 8 bits, else none.
uint32_t DibPaletteEntries(const BITMAPINFOHEADER& header);
// Dots per inch as pixels per metre: (dpi * 10000 + 147) / 254.
int32_t DpiToPixelsPerMetre(unsigned dpi);
}  // namespace imagelib

// A DIB block of width x height at the bit count with its header and the
// first two palette entries (white, black) set and the last 4 bytes of every
// row cleared. Null when memory fails or a size is 0 or does not fit.
ZOK_API uint8_t* ZOK2CreateDIBArea(unsigned width, unsigned height, unsigned bitCount);
// A DIB of the source rows (top row first, sourceBytesPerRow apart) at the
// given resolutions. Null when memory fails or the arguments are bad.
ZOK_API BITMAPINFOHEADER* ZOK2CreateDIB(unsigned width, unsigned height, unsigned bitCount, const uint8_t* rows,
                                        unsigned sourceBytesPerRow, unsigned xDpi, unsigned yDpi);
// The 1-bit DIB of an image.
ZOK_API BITMAPINFOHEADER* ZOK2CreateDIB2(const ZOK_IMAGE* image, unsigned xDpi, unsigned yDpi);
// Fills the file header for the DIB whose information header is given.
ZOK_API void ZOK2SetBITMAPFILEHADER(BITMAPFILEHEADER* fileHeader, const BITMAPINFOHEADER* infoHeader);
// Writes the DIB block starting at `header` to an open file as a BMP file:
// 0, or 1544 when a write is short or the header is bad (nothing written).
ZOK_API int ZOK2WriteBMP(FILE* file, const BITMAPINFOHEADER* header);
// Saves an image as a 1-bit BMP file: 0; 1 when the DIB cannot be made (no
// file created); 1537 when the file cannot be created; 1544 when a write fails.
ZOK_API int ZOK2SaveBmp(const ZOK_IMAGE* image, const char* path, unsigned xDpi, unsigned yDpi);

// Result codes of the BMP writer.
inline constexpr int kBmpMemoryError = 1;
inline constexpr int kBmpCreateError = 1537;
inline constexpr int kBmpWriteError = 1544;
