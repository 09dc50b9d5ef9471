// The typography of the Latin letters of one horizontal line, measured once
// from its letters and read by every size rule that asks where a box stands
// against Latin text: the baseline (the bottom of letters without a
// descender), the x-height (a e m n r), the capital height (capitals,
// ascenders and the digits 2 to 9), the descender line (g j p q y), the
// stroke (the width of the line's plain stems l I 1 |) and the pitch of
// neighbouring letters. A value the line does not show is 0 (the baseline
// and descender line -1). Every position test is in units of the line: a
// slack is a share of the x-height or capital height, never a count of
// dots.
#pragma once
#include <cstdint>

#include "kanji/common/objects/zok_char.h"

struct LatinLine {
    int baseline = -1;    // y of the letters' bottom edge
    int xHeight = 0;
    int capHeight = 0;
    int descender = -1;   // y of the descenders' bottom edge
    int stroke = 0;       // width of a plain stem
    int pitch = 0;        // advance between neighbouring letters

    // The x-height, or two thirds of the capital height where the line
    // shows no x-height letter: the unit of every slack.
    int Unit() const { return xHeight > 0 ? xHeight : capHeight * 2 / 3; }
    bool HasBaseline() const { return baseline >= 0 && Unit() > 0; }
    // The bottom edge of a box stands on the baseline: within an eighth of
    // the unit (a stroke's width at most sizes) either way.
    bool OnBaseline(int bottom) const;
    // A box starts at or under the baseline, or less than an eighth of the
    // unit above it: an underscore, which a letter never does.
    bool UnderBaseline(int top) const;
    // A box ends above the middle of the band from the baseline to the
    // capital height: a quote's tick or an apostrophe, which no letter does.
    bool InUpperHalf(int bottom) const;
};

// The line of `first` up to the next line break (the list of the size
// revision holds one line).
LatinLine MeasureLatinLine(const ZOKChar* first);

// Letters whose height tells the x-height (a e m n r) and letters and
// digits that stand as tall as the capitals (no twin of the other case, no
// descender, no dot); both stand on the baseline.
bool IsXHeightLetter(uint16_t code);
bool IsCapHeightSign(uint16_t code);
