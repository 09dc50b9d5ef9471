// Rotation of a 1-bit image about its centre by an angle given as its sine
// and cosine, into a destination image (normally of the same size).
#pragma once
#include "platform/basis/records/zok_records.h"

// Every destination dot (cleared first, clipped to the destination's own
// size) is sampled at its position turned back about the source's centre:
// the four source dots around it, weighted bilinearly, make it black when
// they are at least half black (a whole position keeps its dot, so quarter
// turns are exact). A positive sine turns the picture clockwise on the page.
// Always 1.
int RotateImage(const ZOK_IMAGE* source, ZOK_IMAGE* destination, double sine, double cosine);
