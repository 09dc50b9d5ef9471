// A break inside a ruled line between two crossings. Extraction tolerates
// up to maxGapRows (15) probe rows; gap repair bridges a longer break as
// long as the line still covers 70 % of the stretch, so a 16-40 dot break
// in a 100-dot segment no longer drops it and merges the cells beside it.
// A line that leaves both crossings is a line whatever its breaks leave;
// a break that starts at a crossing and leaves less than 70 % of the
// stretch is not bridged.
#include <gtest/gtest.h>

#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "tests/table/table_fixture.h"
#include "tools/tablepages/table_pages.h"

namespace {

using LineBreakTest = tabletest::TableStateTest;

int CellCount(const ZOK_TABLECTL* t) {
    int n = 0;
    for (int k = 0; k < t->hltables->count; ++k)
        for (int i = 0; i < t->hltables->table[k]->maxIndex; ++i) n += t->hltables->table[k]->line[i]->celldata != nullptr;
    return n;
}

TEST_F(LineBreakTest, BreaksAreBridgedWhileTheLineCoversTheStretch) {
    struct Case {
        int at;  // dots from the rule's start; the middle row runs from 101 to 201
        int breakDots;
        int segments;  // of the broken vertical line
        int cells;
    };
    const Case cases[] = {{130, 14, 3, 9}, {130, 16, 3, 9}, {130, 25, 3, 9}, {130, 36, 3, 9}, {102, 36, 2, 8}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.breakDots << " at " << k.at);
        zoktables::TableDesign design;
        design.pageWidth = 1000;
        design.pageHeight = 600;
        design.left = design.top = 100;
        design.rowHeights = {100, 100, 100};
        design.columnWidths = {250, 250, 250};
        zoktables::RuleStyle rule;
        design.hRules.assign(4, rule);
        design.vRules.assign(4, rule);
        design.vRules[2].gaps = {{k.at, k.breakDots}};  // inside the middle row
        const zoktables::TablePage made = zoktables::MakeTablePage(design);
        testkit::Bitmap page(made.width, made.height);
        for (int y = 0; y < made.height; ++y)
            for (int x = 0; x < made.width; ++x)
                if (made.page[static_cast<size_t>(y) * made.width + x]) page.Set(x, y);
        ZOK_RECT rect = {10, 10, 980, 580};
        ZOK_TABLECTL* out = nullptr;
        ASSERT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &out), 0);
        EXPECT_EQ(tabletest::ValidateTable(out), "");
        ASSERT_EQ(out->vltables->count, 4);
        EXPECT_EQ(out->vltables->table[2]->maxIndex, k.segments);
        EXPECT_EQ(CellCount(out), k.cells);
        ZOK2FreeTableInf(out);
    }
}

}  // namespace
