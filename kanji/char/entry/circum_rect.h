// The bounding box of the black dots inside a rectangle of a 1-bit image.
#pragma once

#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Shrinks the rectangle in place to the bounding box of its black dots;
// false (rectangle unchanged) when it holds none, when an argument is
// missing, or when no part of it lies inside the image. Only dots inside
// both the rectangle and the image are looked at.
ZOK_API bool GetCircumRect2(const ZOK_IMAGE* image, ZOK_RECT* rect);
