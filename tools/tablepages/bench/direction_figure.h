// The direction figure of the table bench: how often the engine judges the
// writing direction of a rendered cell right. Tables drawn by the table
// page maker with cells of three or more characters set in lines or in
// columns are turned by ImageMagick, recognised, and every cell with text
// is labelled and judged; the judgement is compared with the direction the
// text was set in.
#pragma once
#include <string>

namespace tablebench {

// Runs `tablesPerSkew` tables at each skew, prints one line per skew and a
// total; returns the share judged right over all cells (0..1), or -1 when
// a page could not be made or turned.
double RunDirectionFigure(int tablesPerSkew, const std::string& scratchDir);

}  // namespace tablebench
