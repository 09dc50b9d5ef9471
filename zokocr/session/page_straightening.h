// Straightening of a skewed page before layout: the engine measures the
// page's skew, the page's text lines must agree that it is tilted, and then
// it is turned back by the system's own slope turn and started again as the
// page (the caller cleans the new page again).
#pragma once
#include <string>

#include "zokocr/reading/page_result.h"

// Measures the skew of the page the front end holds (`source`, the bitmap
// it was started on, at xdpi x ydpi) and, when it and the lines find one, starts
// the page again on a straightened copy: that copy is returned (the caller
// frees it with ZOKFreeImage once the page has ended) and page->skew set.
// Null when the page is left as it lies; a failed measurement is one
// message, and the page is read as it is.
BITMAPINFOHEADER* StraightenPage(const std::string& where, BITMAPINFOHEADER* source, int xdpi, int ydpi,
                                 PageResult* page);
