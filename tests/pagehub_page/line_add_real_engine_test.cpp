// The table-line addition with the real engine: a ruled table whose inner
// horizontal lines are left out, with a block of ink in every cell, is
// recognised with its columns only; after the line addition the host's
// table holds the full grid.
#include <gtest/gtest.h>

#include "kanji/table/structure/table_records.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"

namespace {
using testkit::Bitmap;

constexpr int kColumns = 3, kRows = 3;
constexpr int kCellWidth = 240, kCellHeight = 110;  // dots at 300 dpi
constexpr int kLeft = 100, kTop = 100, kRule = 3;

TEST(LineAddRealEngine, TheMissingRowsComeBackAsAFullGrid) {
    const int right = kLeft + kColumns * kCellWidth, bottom = kTop + kRows * kCellHeight;
    Bitmap page(right + kLeft, bottom + kTop);
    page.FillRect(kLeft, kTop, right - kLeft + kRule, kRule);
    page.FillRect(kLeft, bottom, right - kLeft + kRule, kRule);
    for (int c = 0; c <= kColumns; ++c) page.FillRect(kLeft + c * kCellWidth, kTop, kRule, bottom - kTop + kRule);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            for (int k = 0; k < 4; ++k)  // four "characters" of a word
                page.FillRect(kLeft + c * kCellWidth + 60 + k * 32, kTop + r * kCellHeight + 40, 24, 30);
    testkit::DibBlock dib = testkit::OneBitDib(page);
    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_RECT rect{int16_t(kLeft - 20), int16_t(kTop - 20), int16_t(right - kLeft + 40), int16_t(bottom - kTop + 40)};
    ZOK_TABLECTL* table = nullptr;
    ASSERT_EQ(ZOKColorTableStructureRecog(&rect, &table), 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->vltables->count, kColumns + 1);
    EXPECT_EQ(table->hltables->count, 2);
    int rows = 0;
    ASSERT_EQ(ZOK2AutoTableLineAddInit(table, &rows), 0);
    for (int i = 0; i < rows; ++i) ASSERT_EQ(ZOK2AutoTableLineAdd(), 0);
    ASSERT_EQ(ZOK2AutoTableLineAddTerm(), 0);
    EXPECT_EQ(table->vltables->count, kColumns + 1);
    EXPECT_EQ(table->hltables->count, kRows + 1);
    EXPECT_EQ(ZOKFreeTableInf(table), 0);
    EndPage();
    ZOKTerminateKanjiRecog();
}

}  // namespace
