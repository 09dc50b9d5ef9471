// The mean page colour of a rectangle, the measurement that every colour
// callback of the engine shares, and the figure colour mode that the figure
// and table-line measurements set around their calls.
#pragma once
#include <cstdint>

// Pixel kinds of a measurement.
inline constexpr int kKindInk = 0;    // black in the 1-bit image
inline constexpr int kKindAll = 1;    // every pixel
inline constexpr int kKindPaper = 2;  // in an aligned byte of the 1-bit image that holds no ink

// Set while a 1-bit colour page is to be read through its own colour table
// (figure and table-line colours); 0 otherwise.
extern int g_figColorMode;

// The mean colour of the page over the rectangle's pixels of the kind, in
// `colour` (0x00BBGGRR): 0, or -1 when there is no page, the copy image
// cannot be made, the kind is unknown, the bit count is not read, or no
// pixel counts. Page coordinates, clipped to the page.
int GetRectColor(int x, int y, int width, int height, int32_t* colour, int kind);
