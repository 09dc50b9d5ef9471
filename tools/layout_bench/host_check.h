// The layout bench's check through the host program: a page is written as
// a TIFF (Group 4, with its resolution) by ImageMagick, read by zokocr, and
// the text it writes is compared with the page's own text.
//
// Method. Both texts lose their whitespace (ASCII, U+3000) and are compared
// as code points: the order-sensitive count is the edit distance; the
// order-free count is the larger of the characters missing and the
// characters extra when both are taken as bags, so that a text read in
// the wrong order but otherwise right scores (close to) zero there.
#pragma once
#include <string>

namespace layoutbench {

struct HostCount {
    long reference = 0;  // characters of the page's own text
    long ordered = 0;    // edit distance
    long orderFree = 0;  // bag difference
    int pages = 0, failed = 0;

    void Add(const HostCount& other);
};

// Counts of `hypothesis` against `reference` (UTF-8).
HostCount CompareTexts(const std::string& hypothesis, const std::string& reference);

// Reads the PBM at `pbm` (resolution `dpi`) with the program `zokocr`
// (dictionaries from `dictDir` when not empty) and returns its text in
// *text; false when the conversion or the program failed.
bool HostText(const std::string& zokocr, const std::string& dictDir, const std::string& pbm, int dpi,
              std::string* text);

}  // namespace layoutbench
