// The layout bench's scores of one region tree against a page's truth.
//
// Method. The tree is flattened in reading order (each region, then its
// children); a text region is one of kind 0 or 1 (horizontal, vertical),
// with or without the white-on-black pass's mark. A glyph lies in a region
// when its ink centre lies inside one of the region's rectangles (the
// rectangles, never `bound`, which the reading-order step may stretch).
// - A line lies in one region of the right direction when one text region
//   of its direction holds all its glyphs; it is lost when fewer than half
//   of its glyphs lie in any text region.
// - A paragraph's main region holds most of its glyphs; its regions are the
//   text regions holding any of them. A title or heading stands alone when
//   its main region holds no glyph of another paragraph.
// - A reading-order error is a pair of paragraphs whose main regions differ
//   and come in the other order than the paragraphs (table cells left out).
// - A band is found when all its lines lie in one region of the right
//   direction; a table when a table region's rectangle holds the centre of
//   the grid and covers nine tenths of it.
// - A figure's or table frame's main region is the region (text, figure,
//   table or sparse) whose rectangles cover most of its box; it takes part
//   in the reading order like a paragraph. A figure is read as text when
//   text regions cover a quarter of its box or hold half the glyphs of the
//   words inside it.
// - A table region fits its frame when the union of its rectangles and its
//   bound are each within 1 % of the page width of the grid on every side.
// - Two text regions overlap when a glyph centre lies in both (the glyph is
//   read twice).
#pragma once
#include <string>
#include <vector>

#include "platform/basis/records/region_record.h"
#include "tools/layout_bench/bench_pages.h"

namespace layoutbench {

struct Score {
    int pages = 0;
    int lines = 0, linesInOne = 0, linesLost = 0;
    int paragraphs = 0, paragraphsFound = 0, paragraphRegions = 0;
    int heads = 0, headsAlone = 0;  // titles and headings (bands included)
    int pairs = 0, orderErrors = 0;
    int bands = 0, bandsFound = 0;
    int bandCalls = 0, bandCallsFound = 0;
    int tables = 0, tablesFound = 0, tablesFit = 0;
    int figures = 0, figuresAsText = 0;
    int overlaps = 0, glyphsTwice = 0;  // pairs of text regions sharing glyphs, glyphs in two
    int regions = 0, textRegions = 0, mixedRegions = 0;
    double seconds = 0;

    void Add(const Score& other);
};

// Scores the tree (may be null) against the page's truth; `seconds` is the
// layout call's time. With `misses`, every line not in one region of its
// direction and every paragraph read after the next one is described there
// (regions named by their index in reading order).
Score ScorePage(const BenchPage& page, const _ZOK_REGN* tree, double seconds,
                std::vector<std::string>* misses = nullptr);
// True when one text region of the tree (may be null) of the paragraph's
// direction holds all the glyphs of the paragraph.
bool HoldsParagraph(const BenchPage& page, int paragraph, const _ZOK_REGN* tree);

}  // namespace layoutbench
