// White-on-black areas and thickening of faint strokes.
//
// Inversion turns reversed print (white letters cut out of a black box) into
// black letters; the Sironuki variant then clears again every run that
// touched an edge of the rectangle before the inversion, so the white margin
// around the box does not become a black frame. All operations act on the
// part of the rectangle inside the image and change nothing when that part
// is empty.
#pragma once
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Every dot of the rectangle becomes white / is inverted.
void ClearImageRect(ZOK_IMAGE* image, const ZOK_RECT* rect);
void InvertImageRect(ZOK_IMAGE* image, const ZOK_RECT* rect);

// Inverts the rectangle: always 0 (2 for a null or unusable image or rectangle).
ZOK_API int ZOK2ImageReverse(ZOK_IMAGE* image, ZOK_RECT* rect);
// Inverts the rectangle and clears the runs that touched its edges: 0, or 1
// when the run buffers cannot be had (image unchanged); 2 for bad arguments.
ZOK_API int ZOK2ImageReverseForSironuki(ZOK_IMAGE* image, ZOK_RECT* rect);
// The Sironuki inversion of a topic area, then specks (components of at
// most 3 x 3 dots) are cleared and everything outside the bounding box of
// the components that reach beyond the margin band is cleared: 0, or 1 when
// the run buffers cannot be had (image unchanged); 2 for bad arguments.
ZOK_API int ZOK2ImageReverseForTopic(ZOK_IMAGE* image, ZOK_RECT* rect);

// Every black dot of the rectangle also blackens the dot to its right within
// its byte; at a byte boundary inside the rectangle a black first dot of the
// next byte blackens the last dot of the byte before. Returns the image, or
// null when the work row cannot be had (image unchanged) or the arguments
// are bad.
ZOK_IMAGE* ThickenImageHorizontal(ZOK_IMAGE* image, const ZOK_RECT* rect);
