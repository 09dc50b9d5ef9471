// White-on-black text on a 1-bit page. Layout finds the text of a black
// band as a text region, but the front end inverts only the boxes of its
// box list before an area is read, and a 1-bit page's list holds just the
// whole page. An area whose rectangle is mostly black on the binary page is
// therefore given to the box list as a white-on-black box first, so that it
// is read inverted.
#pragma once
#include "pagehub/include/zokocr/pagehub.h"

// True when more than half of the rectangle's dots are black on the page's
// binary image (false without one).
bool MostlyBlack(const ZOK_RECT& rect);

// Adds the rectangle as a white-on-black box when it is mostly black.
void MarkWhiteOnBlack(const ZOK_RECT& rect);
