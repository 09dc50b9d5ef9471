// Rotation of a 1-bit image about its centre by an angle given as its sine
// and cosine, into a destination of the same size.
#pragma once
#include "platform/basis/zok_records.h"

// Maps every black source dot forward into the destination (cleared first).
// A positive sine turns the picture clockwise on the page. Always 1.
int RotateImage(const ZOK_IMAGE* source, ZOK_IMAGE* destination, double sine, double cosine);
