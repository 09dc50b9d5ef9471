// The resolution a page is read at. --dpi wins over the file; a file's
// resolution is taken when both of its values are at least 100 dpi;
// otherwise (none given, or a photo's or screen capture's 72 or 96) the
// page is read once at a provisional 300 dpi and the resolution estimated
// from the text read: the one that makes the body's characters 10.5
// points, measured on the kanji boxes (whose larger side is about 0.9 em
// in the faces trained), and the page is read again at it.
#pragma once
#include <string>

#include "zokocr/reading/page_result.h"

inline constexpr int kLowestTrustedDpi = 100;  // below this a file's resolution is not believed
inline constexpr int kProvisionalDpi = 300;    // the first reading of a page whose resolution is estimated

// How a page of the file's resolution (0: none) is read with --dpi
// `option` (0: not given).
ResolutionSource ChooseResolution(int option, int fileXdpi, int fileYdpi);

// The resolution that makes the page's body text 10.5 points, from the
// boxes of the characters read; 0 when the page has too few kanji or
// full-width characters to tell.
int EstimateDpi(const PageResult& page);

// The line said on standard error for an estimated page: "the file says 72
// dpi; reading at 300" or "the file gives no resolution; reading at 300"
// (with the reason when nothing could be estimated).
std::string EstimateMessage(int fileXdpi, int fileYdpi, int dpi, bool estimated);

// The JSON and other outputs' name of a source: "file", "option", "estimate".
const char* ResolutionSourceName(ResolutionSource source);
