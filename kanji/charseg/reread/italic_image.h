// Work images of italic recognition: padding on the left, shearing rows to
// the left (straightening text that leans right), re-applying the shear to
// one box, the column profile that tells a sheared image from an upright
// one, and the searches for the first and last ink columns.
#pragma once
#include "platform/basis/records/zok_records.h"

// A cleared 1-bit image in one block (header and rows, rows padded to whole
// 32-bit words); null when memory fails. Freed with FreeBitImage.
ZOK_IMAGE* NewBitImage(int width, int height);
void FreeBitImage(ZOK_IMAGE* image);

// A copy of the image with padBytes zero bytes before every row (8 dots a
// byte); null when memory fails.
ZOK_IMAGE* PadImageLeft(const ZOK_IMAGE* image, int padBytes);
// Shifts row r of the image (0 at the top) left by about
// (h - 1 - r) × shear / (h - 1) dots: the top row by the whole shear, the
// bottom row not at all. Nothing for a shear of 0 or less.
void ShearRowsLeft(ZOK_IMAGE* image, int shear);
// The box of `source` with the shear put back: row r of the box is shifted
// right by about (hb - 1 - r) × shear / (hb - 1) dots (none for a box one
// row high) into an image shear dots wider than the box; dots outside the
// source read white. Null when memory fails.
ZOK_IMAGE* UnshearBox(const ZOK_IMAGE* source, const ZOK_RECT& box, int shear);

// Per-column counts of black dots over a rectangle of an image.
struct ProfileGrid {
    int columns;
    int* counts;
};
// Null when memory fails or the rectangle has no column.
ProfileGrid* NewProfileGrid(const ZOK_IMAGE* image, const ZOK_RECT& rect);
void FreeProfileGrid(ProfileGrid* grid);
// The mean absolute difference of neighbouring columns' counts, over the
// differences that are not 0; 0 when all are 0.
double ProfileStepMeasure(const ProfileGrid& grid);
// 1 when the sheared image has markedly sharper column steps than the
// unsheared one (unsheared × 11 < sheared × 10, unsheared not 0); 0 also
// when a profile cannot be had.
int IsItalic(const ZOK_IMAGE* unsheared, const ZOK_IMAGE* sheared);

// The first and the last column holding a black dot; -1 when none.
int LeftmostInkColumn(const ZOK_IMAGE* image);
int RightmostInkColumn(const ZOK_IMAGE* image);
