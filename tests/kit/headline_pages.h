// Test kit: newspaper headlines set by the page setter in a real font and
// turned by ImageMagick into the kinds that newspapers print: plain, white
// on black (the headline's box negated), outline (the glyphs' outer edge)
// and screened (blurred, then ordered-dithered). Every kind is thresholded
// back to 1 bit. The headline's box (its ink with a quarter-em pad) is the
// area the newspaper operations read; the truth is the glyphs' codes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/basis/records/zok_records.h"
#include "tests/kit/page_builder.h"

struct _ZOK_CandInf;

namespace testkit {

enum class HeadlineKind { kPlain, kWhiteOnBlack, kOutline, kScreened };

const char* HeadlineKindName(HeadlineKind kind);

struct Headline {
    Bitmap page;                 // the page of the kind
    ZOK_RECT box{};              // the headline's area
    std::vector<uint16_t> codes;  // Shift-JIS codes of the glyphs, in reading order
};

// Sets `utf8` in the first face of `design` ("ipa-gothic", ...) at
// `points` and 300 dpi, horizontal or vertical, and makes the kind in
// `scratch`. False with `error` when the font, the setter or convert fails.
bool MakeHeadline(const std::string& utf8, const std::string& design, double points, bool vertical,
                  HeadlineKind kind, const std::string& scratch, Headline* out, std::string* error);

// Character errors: the edit distance between the codes of the chain
// (line ends and blanks left out) and the truth.
int ChainErrors(const _ZOK_CandInf* chain, const std::vector<uint16_t>& truth);

}  // namespace testkit
