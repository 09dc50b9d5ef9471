// Test kit: grey and colour pages composed from the renderer's anti-aliased
// coverage of a line of text, laid on paper of any colour at any place
// (flat, tinted, gradient, a dark band), as packed DIBs at 4, 8 or 24 bits,
// together with the coverage that is their truth.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/dib_builder.h"

namespace testkit {

// Coverage 0..255 per dot of a page, rows of `width`.
struct CoveragePage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> cover;
    uint8_t At(int x, int y) const { return cover[static_cast<size_t>(y) * width + x]; }
    // A dot of the render's ink: coverage at or above one half.
    bool Ink(int x, int y) const;
    // True when every dot within one dot (3 x 3) is ink.
    bool InkEroded(int x, int y) const;
    // True when an ink dot lies within `d` dots (chessboard distance).
    bool NearInk(int x, int y, int d) const;
    // True when a dot of any coverage lies within `d` dots.
    bool NearAnyCoverage(int x, int y, int d) const;
};

// The first training face's coverage of the UTF-8 text at the em size in
// dots, placed at (left, top) of a page of the given size (cut at its edges).
// ok is false when no Japanese face is installed.
bool CoverageOfText(const std::string& utf8, int pixelSize, int left, int top, int width, int height,
                    CoveragePage* out);

using PaperFn = std::function<Rgb(int, int)>;
using InkFn = std::function<Rgb(int, int)>;
// The dot's colour: paper and ink mixed by the coverage.
Rgb Mix(Rgb paper, Rgb ink, int cover);
// The composed page at 24 bits, or at 4 or 8 bits through a grey colour
// table of 16 or 256 levels (the nearest level of the mixed luminance).
DibBlock ComposePage(const CoveragePage& page, const PaperFn& paper, const InkFn& ink, int bitCount);
// Luminance (299 R + 587 G + 114 B) / 1000.
int LuminanceOf(Rgb c);

}  // namespace testkit
