// Test support for table recognition: a fixture that puts every piece of
// process-wide table state back to its start before and after each test,
// builders of hand-made tables, and the validator of the record invariants
// that runs after every recognition in the tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/table/structure/table_records.h"
#include "tests/kit/page_builder.h"

namespace tabletest {

class TableStateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Resets the pool, the current table, the parameters, the switches, the
// host callbacks and the colour-step counter.
void ResetTableState();

// A control record with empty line-table arrays, its own pool and stray
// array, selected as the pool owner; freed with ZOK2FreeTableInf.
ZOK_TABLECTL* NewEmptyTable();

// Every invariant of the records; an empty string when all hold.
std::string ValidateTable(const ZOK_TABLECTL* table);

// A text dump of a table's line tables, segments (crossing tables by
// index), stray lines and cells, for comparing two recognitions.
std::string DumpTable(const ZOK_TABLECTL* table);

// Draws a full grid of solid rules with its top-left corner at (x, y):
// rows and columns give the distances between consecutive rules, each
// rule `thickness` dots thick.
void DrawGrid(testkit::Bitmap* page, int x, int y, const std::vector<int>& rows, const std::vector<int>& columns,
              int thickness);

}  // namespace tabletest
