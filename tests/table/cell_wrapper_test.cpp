// The decorated wrapper of cell recognition, reached by name in the built
// library as a host finds it: the 16-bit mode reaches the engine (an empty
// cell stores it, negative ones too; mode 2 keeps the field), and a missing
// cell or table is refused.
#include <gtest/gtest.h>

#include <string>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/table/structure/table_records.h"
#include "platform/win/module.h"
#include "tests/kit/page_builder.h"

namespace {

using CellCharRecogFn = int (*)(const ZOK_IMAGE*, ZOK_Cell*, int16_t, _ZOK_CandInf**);
using SetTablePtrFn = void (*)(ZOK_TABLECTL*);

TEST(CellWrappers, ModeAndRefusalsGoThroughTheEngine) {
    const std::string path = std::string(ZOK_TEST_LIB_DIR) + "/kanji.dll";
    ZokModule* module = ZokLoadLibrary(path.c_str());
    ASSERT_NE(module, nullptr) << ZokModuleError();
    auto recog = reinterpret_cast<CellCharRecogFn>(ZokGetProcAddress(module, "_ZOKCellCharRecog@16"));
    auto setTable = reinterpret_cast<SetTablePtrFn>(ZokGetProcAddress(module, "ZOK2SetTablePtr"));
    ASSERT_NE(recog, nullptr);
    ASSERT_NE(setTable, nullptr);

    testkit::Bitmap page(200, 200);  // no ink: the cell is empty
    ZOK_TABLECTL table{};
    table.x0 = table.y0 = 20;
    table.co = 10000;
    ZOK_Cell cell{};
    cell.width = cell.height = 100;
    const int16_t corners[8] = {0, 0, 100, 0, 0, 100, 100, 100};
    for (int i = 0; i < 8; ++i) cell.corner[i] = corners[i];
    setTable(&table);
    _ZOK_CandInf* out = reinterpret_cast<_ZOK_CandInf*>(&cell);
    EXPECT_EQ(recog(&page.image(), nullptr, 0, &out), 2);
    EXPECT_EQ(out, nullptr);
    for (int16_t mode : {int16_t{1}, int16_t{-3}, int16_t{0}}) {
        cell.boxlist = CellNotLabelled();
        EXPECT_EQ(recog(&page.image(), &cell, mode, &out), 0) << mode;
        EXPECT_EQ(cell.mode, mode);
        EXPECT_EQ(out, nullptr);
    }
    // Mode 2 judges nothing in an empty cell and keeps the mode field.
    EXPECT_EQ(recog(&page.image(), &cell, 2, &out), 0);
    EXPECT_EQ(cell.mode, 0);
    setTable(nullptr);
    EXPECT_EQ(recog(&page.image(), &cell, 0, &out), 2);
    ZokFreeLibrary(module);
}

}  // namespace
