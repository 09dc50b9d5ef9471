// The DIB that the program's own readers (PNG, TIFF through libtiff, JPEG)
// hand to the front end: one block from ZOKMemAlloc (freed with
// ZOKMemFree), 8-bit grey with a grey colour table or 24-bit, rows
// bottom-up and padded to 4 bytes, pixels white until a reader writes them.
#pragma once
#include <cstdint>
#include <string>

#include "pagehub/include/zokocr/pagehub.h"

// The most dots a side the front end accepts.
inline constexpr int kMaxPageSide = 32767;

// A new white DIB of width x height dots, 8-bit grey (`grey`) or 24-bit;
// null with the reason (a side out of range, too large, no memory).
BITMAPINFOHEADER* NewPageDib(uint32_t width, uint32_t height, bool grey, std::string* reason);
// Bytes of one row of a DIB of the width and bits per pixel.
uint32_t DibRowBytes(uint32_t width, int bitCount);
// Row `top` (0: the top row of the picture) of a DIB that NewPageDib made.
uint8_t* DibRowFromTop(BITMAPINFOHEADER* dib, uint32_t top);
// True when no pixel of the DIB is other than white.
bool DibIsBlank(const BITMAPINFOHEADER* dib);
// Pixels per metre of a resolution in dots per inch (0 for none).
int32_t PelsPerMetreOfDpi(double dpi);
// A new DIB of an 8- or 24-bit page DIB turned by `quarterTurns` quarter
// turns clockwise (0 to 3; 0 copies); null with the reason.
BITMAPINFOHEADER* TurnPageDib(BITMAPINFOHEADER* dib, int quarterTurns, std::string* reason);
