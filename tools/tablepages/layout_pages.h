// zoktablepages: pages for layout analysis around ruled tables. A table of
// the table page maker stands between a paragraph above and one below it;
// the control pages hold rules but no table: a framed paragraph, text with
// two long underlines, two columns with a separator rule. Paragraph lines
// are set with the zokglyphs renderer. Every size is given at 300 dpi and
// scaled to the page's resolution. Turn a page with TurnTablePage.
#pragma once
#include <string>
#include <vector>

#include "tools/tablepages/table_pages.h"

namespace zoktables {

// A table of `rows` x `columns` (rows 100 dots high, 1500 dots wide at 300
// dpi, 3-dot rules, the given cell texts) with four lines of text above
// and four below. The truth is the table's (level, page coordinates).
TablePage MakeTableBetweenParagraphs(int dpi, int rows, int columns, const std::vector<CellText>& texts);

enum class ControlKind { kFramed, kUnderlined, kColumns };

// A page with rules that make no table; its truth is empty.
TablePage MakeControlPage(ControlKind kind, int dpi);

}  // namespace zoktables
