// The information header of a Windows device-independent bitmap (DIB), the
// record at the start of every DIB block that hosts hand in and that the
// libraries make. Field names and order are the Windows ones; the record is
// 40 bytes and is never written to a file as a whole (files are written
// field by field in little-endian order).
#pragma once
#include <cstdint>

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // positive: rows stored bottom-up
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

inline constexpr uint32_t kInfoHeaderBytes = 40;
// A colour-table entry: blue, green, red and a reserved byte.
inline constexpr uint32_t kPaletteEntryBytes = 4;

static_assert(sizeof(BITMAPINFOHEADER) == kInfoHeaderBytes);
