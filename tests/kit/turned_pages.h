// Test kit: the pages of the skew tests and bench. Japanese prose set by the
// page setter in a training face on an A4 page at 300 dpi (or a smaller
// page), as one column of horizontal lines, two columns of them, or
// vertical columns; a page holding only a figure; and pages turned by
// ImageMagick, the independent tool that tilts them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"

namespace testkit {

constexpr int kA4WidthDots = 2480;   // 210 mm at 300 dpi
constexpr int kA4HeightDots = 3508;  // 297 mm at 300 dpi

enum class TextPageKind { kOneColumn, kTwoColumns, kVertical };

// The page's size and type; the text fills the page less the margin.
struct TextPageLayout {
    TextPageKind kind = TextPageKind::kOneColumn;
    int width = kA4WidthDots;
    int height = kA4HeightDots;
    double pointSize = 10.5;
    int margin = 200;  // dots of white on every side
};

// Sets the prose on a white page; an empty bitmap when the face cannot be
// opened or a character cannot be set. `truth` (may be null) gets the
// Shift-JIS codes set, in reading order.
Bitmap TextPage(const zokglyphs::FontFace& face, const TextPageLayout& pageLayout, std::vector<uint16_t>* truth = nullptr);
// A page holding only a figure: filled circles and a hatched box drawn by
// ImageMagick, width x height dots; empty when convert fails.
Bitmap FigurePage(int width, int height, const std::string& dir);
// Turns the page about its centre by `degrees` clockwise on a white canvas
// of the same size (convert -distort SRT, then -threshold 50%); files go to
// `dir`. False when convert fails or is missing.
bool TurnWithMagick(const Bitmap& page, double degrees, const std::string& dir, Bitmap* out);

}  // namespace testkit
