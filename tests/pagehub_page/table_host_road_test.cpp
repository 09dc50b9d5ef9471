// Host roads over a rendered ruled table, walked through the public header
// with the real engine as a host walks them: table structure, the automatic
// table-line addition, every cell read, and the frees in the orders the
// header allows, for the plain and the managed family; an area left
// between steps while table recognition or layout runs; and a line addition
// whose page is replaced or ended. The sanitizer build
// turns any read of a freed table record or chain into a failure; the
// plain build checks the statuses and the text read.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kanji/table/structure/table_records.h"
#include "pagehub/include/pagehub.h"
#include "tests/kit/dib_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/tablepages/cell_score.h"
#include "tools/tablepages/table_pages.h"

namespace {

constexpr int kDpi = 300;
constexpr int kPelsPerMetre300 = 11811;  // 300 dpi
constexpr int kRows = 3, kColumns = 3;
constexpr int kMargin = 20;  // dots of white around the table in the rectangle handed over
constexpr int kPaperKind = 1;
constexpr int kModeHorizontal = 0;
// At most this share of the truth characters may be read wrong, summed
// over the cells (the text is set large and level; the road matters here,
// not the last character).
constexpr double kMaxErrorRate = 0.5;

// A 3 x 3 ruled table with a word in every cell; with `innerRows` false
// the two inner horizontal rules are not drawn (thickness 0), so that the
// structure finds the columns only and the line addition has rows to add.
zoktables::TablePage RenderedTable(bool innerRows) {
    zoktables::TableDesign design;
    design.pageWidth = 900;
    design.pageHeight = 520;
    design.left = 80;
    design.top = 80;
    design.rowHeights = {110, 110, 110};
    design.columnWidths = {240, 240, 240};
    design.hRules.assign(kRows + 1, zoktables::RuleStyle{});
    if (!innerRows) {
        for (int r = 1; r < kRows; ++r) design.hRules[r].thickness = 0;
    }
    const char* words[kRows][kColumns] = {{"氏名", "住所", "電話"}, {"山田", "東京", "番号"}, {"田中", "大阪", "記入"}};
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) design.texts.push_back({r, c, words[r][c]});
    }
    return zoktables::MakeTablePage(design);
}

testkit::Bitmap BitmapOf(const zoktables::TablePage& page) {
    testkit::Bitmap bits(page.width, page.height);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) bits.Set(x, y, page.page[static_cast<size_t>(y) * page.width + x] != 0);
    return bits;
}

ZOK_RECT TableRect(const zoktables::TablePage& page) {
    return ZOK_RECT{kMargin, kMargin, static_cast<int16_t>(page.width - 2 * kMargin),
                    static_cast<int16_t>(page.height - 2 * kMargin)};
}

// The truth text of the cell at a grid position.
std::string TruthAt(const zoktables::TablePage& page, int row, int column) {
    for (const zoktables::CellTruth& cell : page.cells)
        if (cell.row == row && cell.column == column) return cell.text;
    return "";
}

int HorizontalTables(const ZOK_TABLECTL* table) {
    return table != nullptr && table->hltables != nullptr ? table->hltables->count : -1;
}

// ---- The plain family ----

struct LineAddCase {
    const char* name;
    bool innerRows;   // the inner horizontal rules are drawn
    bool traceRows;   // every row of the table box is traced before Term (else none)
    int rowsBefore;   // horizontal line tables after the structure
};
void PrintTo(const LineAddCase& c, std::ostream* os) { *os << c.name; }

class PlainTableRoad : public ::testing::TestWithParam<LineAddCase> {
protected:
    void SetUp() override {
        if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no Japanese font installed";
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(kPaperKind), 0);
    }
    void TearDown() override {
        ZOKSetOriginalImage(nullptr, 0, 0);
        ZOKTerminateKanjiRecog();
    }
};

// Structure, line addition (Init, the rows, Term), then every cell read
// with the plain export: the chains stay the table's, and freeing the
// table frees them.
TEST_P(PlainTableRoad, EveryCellIsReadAfterTheLineAddition) {
    const LineAddCase& c = GetParam();
    const zoktables::TablePage made = RenderedTable(c.innerRows);
    ASSERT_EQ(made.error, "");
    testkit::Bitmap bits = BitmapOf(made);
    testkit::DibBlock dib = testkit::OneBitDib(bits);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), kDpi, kDpi), 0);
    ZOK_RECT rect = TableRect(made);
    ZOK_TABLECTL* table = nullptr;
    ASSERT_EQ(ZOKColorTableStructureRecog(&rect, &table), 0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(HorizontalTables(table), c.rowsBefore);

    int rows = 0;
    ASSERT_EQ(ZOK2AutoTableLineAddInit(table, &rows), 0);
    ASSERT_GT(rows, 0);
    if (c.traceRows) {
        for (int i = 0; i < rows; ++i) ASSERT_EQ(ZOK2AutoTableLineAdd(), 0) << i;
    }
    ASSERT_EQ(ZOK2AutoTableLineAddTerm(), 0);
    EXPECT_EQ(HorizontalTables(table), kRows + 1);

    zoktables::ErrorCount read;
    const std::vector<zoktables::GridCell> cells = zoktables::GridCells(table);
    EXPECT_EQ(cells.size(), static_cast<size_t>(kRows * kColumns));
    for (const zoktables::GridCell& g : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << g.row << "," << g.column);
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2ColorCellCharRecog(g.cell, kModeHorizontal, &chain), 0);
        EXPECT_NE(chain, nullptr);
        EXPECT_EQ(g.cell->candinf, chain);  // the table keeps it
        read.Add(zoktables::ChainCodes(chain), zoktables::TruthCodes(TruthAt(made, g.row, g.column)));
    }
    EXPECT_LE(read.Rate(), kMaxErrorRate) << read.errors << " of " << read.characters;

    // A cell read again as the header says: its chain freed and cleared first.
    ASSERT_FALSE(cells.empty());
    ZOK_Cell* again = cells.front().cell;
    EXPECT_EQ(ZOKFreeCandInf(again->candinf), 0);
    again->candinf = nullptr;
    _ZOK_CandInf* second = nullptr;
    ASSERT_EQ(ZOK2ColorCellCharRecog(again, kModeHorizontal, &second), 0);
    EXPECT_EQ(again->candinf, second);
    EXPECT_EQ(ZOKFreeTableInf(table), 0);
}

const LineAddCase kLineAddCases[] = {
    {"FullGridNoRowTraced", true, false, kRows + 1},
    {"FullGridEveryRowTraced", true, true, kRows + 1},
    {"RowsLeftOutEveryRowTraced", false, true, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, PlainTableRoad, ::testing::ValuesIn(kLineAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- An area left between steps ----

// What runs while the area is between steps: table recognition and layout
// both free the labelling pool that the area's lines point into.
enum class Interruption { kTable, kLayout };
// How the host goes on with the area afterwards.
enum class AreaEnd { kAbort, kReadToEnd, kReadACell };

struct OpenAreaCase {
    const char* name;
    Interruption interruption;
    AreaEnd end;
};
void PrintTo(const OpenAreaCase& c, std::ostream* os) { *os << c.name; }

constexpr int kMaxAreaSteps = 200;

// The real engine started, the page ended and the engine shut down after.
class RealEngine : public ::testing::Test {
protected:
    void SetUp() override {
        if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no Japanese font installed";
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(kPaperKind), 0);
    }
    void TearDown() override {
        ZOKSetOriginalImage(nullptr, 0, 0);
        ZOKTerminateKanjiRecog();
    }
};

class OpenAreaRoad : public RealEngine, public ::testing::WithParamInterface<OpenAreaCase> {};

// The area's first step leaves it open; table recognition or layout runs;
// then the area is aborted, read on to its end, or a cell is read (which
// replaces the area's region). The sanitizer build sees any read of the
// freed pool; every call answers 0.
TEST_P(OpenAreaRoad, AnAreaBetweenStepsOutlivesTableRecognitionAndLayout) {
    const OpenAreaCase& c = GetParam();
    const zoktables::TablePage made = RenderedTable(true);
    ASSERT_EQ(made.error, "");
    testkit::Bitmap bits = BitmapOf(made);
    testkit::DibBlock dib = testkit::OneBitDib(bits);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), kDpi, kDpi), 0);
    ZOK_RECT area = TableRect(made);
    int cursor = 0;
    _ZOK_CandInf* step = nullptr;
    ASSERT_EQ(ZOK2ColorPartCharRecog(0, &area, kModeHorizontal, &cursor, &step), 0);
    ASSERT_NE(cursor, -1) << "the area ended in one step";

    ZOK_RECT rect = TableRect(made);
    ZOK_TABLECTL* table = nullptr;
    if (c.interruption == Interruption::kTable) {
        ASSERT_EQ(ZOKColorTableStructureRecog(&rect, &table), 0);
    } else {
        ZOK_RECT page{0, 0, static_cast<int16_t>(made.width), static_cast<int16_t>(made.height)};
        _ZOK_REGN* tree = nullptr;
        ASSERT_EQ(ZOKColorLayoutRecog(&page, &tree), 0);
        EXPECT_EQ(ZOKFreeRegionInf(tree), 0);
    }

    _ZOK_CandInf* whole = nullptr;
    switch (c.end) {
        case AreaEnd::kAbort: ZOKPartCharRecog_abort(&whole); break;
        case AreaEnd::kReadToEnd: {
            int steps = 0;
            int status = 0;
            do {
                whole = nullptr;
                status = ZOK2ColorPartCharRecog(0, &area, kModeHorizontal, &cursor, &whole);
            } while (status == 0 && cursor != -1 && ++steps < kMaxAreaSteps);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(cursor, -1);
            break;
        }
        case AreaEnd::kReadACell: {
            if (table == nullptr) {
                ASSERT_EQ(ZOKColorTableStructureRecog(&rect, &table), 0);
            }
            const std::vector<zoktables::GridCell> cells = zoktables::GridCells(table);
            ASSERT_FALSE(cells.empty());
            _ZOK_CandInf* chain = nullptr;
            EXPECT_EQ(ZOK2ColorCellCharRecog(cells.front().cell, kModeHorizontal, &chain), 0);
            EXPECT_NE(chain, nullptr);  // the table's
            ZOKPartCharRecog_abort(&whole);
            break;
        }
    }
    if (whole != nullptr) {
        EXPECT_EQ(ZOKFreeCandInf(whole), 0);
    }
    if (table != nullptr) {
        EXPECT_EQ(ZOKFreeTableInf(table), 0);
    }
}

const OpenAreaCase kOpenAreaCases[] = {
    {"TableThenAbort", Interruption::kTable, AreaEnd::kAbort},
    {"TableThenReadToEnd", Interruption::kTable, AreaEnd::kReadToEnd},
    {"TableThenACell", Interruption::kTable, AreaEnd::kReadACell},
    {"LayoutThenAbort", Interruption::kLayout, AreaEnd::kAbort},
    {"LayoutThenReadToEnd", Interruption::kLayout, AreaEnd::kReadToEnd},
    {"LayoutThenACell", Interruption::kLayout, AreaEnd::kReadACell},
};
INSTANTIATE_TEST_SUITE_P(Cases, OpenAreaRoad, ::testing::ValuesIn(kOpenAreaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A page change during a line addition ----

struct PageChangeCase {
    const char* name;
    bool newPage;       // a new page is started (else the page is ended)
    bool everyRowFirst; // every row is traced before the change (then Term), else Add follows it
};
void PrintTo(const PageChangeCase& c, std::ostream* os) { *os << c.name; }

class LineAddPageRoad : public RealEngine, public ::testing::WithParamInterface<PageChangeCase> {};

// The run reads the binary page of Init's page, which a new page or the end
// of the page frees: the run stops (Add answers 2, Term draws nothing and
// leaves the table as it was), and nothing reads the freed rows.
TEST_P(LineAddPageRoad, ThePageChangeStopsTheRun) {
    const PageChangeCase& c = GetParam();
    const zoktables::TablePage made = RenderedTable(false);
    ASSERT_EQ(made.error, "");
    testkit::Bitmap bits = BitmapOf(made);
    testkit::DibBlock dib = testkit::OneBitDib(bits);
    testkit::DibBlock next = testkit::OneBitDib(bits);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), kDpi, kDpi), 0);
    ZOK_RECT rect = TableRect(made);
    ZOK_TABLECTL* table = nullptr;
    ASSERT_EQ(ZOKColorTableStructureRecog(&rect, &table), 0);
    const int before = HorizontalTables(table);
    int rows = 0;
    ASSERT_EQ(ZOK2AutoTableLineAddInit(table, &rows), 0);
    ASSERT_GT(rows, 0);
    if (c.everyRowFirst) {
        for (int i = 0; i < rows; ++i) ASSERT_EQ(ZOK2AutoTableLineAdd(), 0) << i;
    }
    ASSERT_EQ(ZOKSetOriginalImage(c.newPage ? next.header() : nullptr, kDpi, kDpi), 0);
    if (c.everyRowFirst) {
        EXPECT_EQ(ZOK2AutoTableLineAddTerm(), 2);
    } else {
        EXPECT_EQ(ZOK2AutoTableLineAdd(), 2);
        EXPECT_EQ(ZOK2AutoTableLineAddTerm(), 0);
    }
    EXPECT_EQ(HorizontalTables(table), before);
    EXPECT_EQ(ZOKFreeTableInf(table), 0);
}

const PageChangeCase kPageChangeCases[] = {
    {"NewPageThenAdd", true, false},
    {"EndOfPageThenAdd", false, false},
    {"EveryRowThenNewPage", true, true},
    {"EveryRowThenEndOfPage", false, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, LineAddPageRoad, ::testing::ValuesIn(kPageChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The managed family ----

enum class FreeOrder { kChainsFirst, kTableFirst };

struct FreeOrderCase {
    const char* name;
    FreeOrder order;
};
void PrintTo(const FreeOrderCase& c, std::ostream* os) { *os << c.name; }

// The first candidate codes of a managed chain, walked through the family.
std::vector<uint16_t> ManagedCodes(uint64_t chain) {
    std::vector<uint16_t> codes;
    CharRecordCS record{};
    if (chain == 0 || ZOKCreateRecogCS(&record, chain) != 0) return codes;
    for (uint64_t at = chain;;) {
        NomineeCS first{};
        if (ZOKGetnThNominieeCS(&first, at, 0) == 0) codes.push_back(first.code);
        if (ZOKCreateRecogNextCS(&record, at) != 0) break;
        at = (static_cast<uint64_t>(record.candHigh) << 32) | record.candLow;
    }
    return codes;
}

// A managed host on the rendered table, handed over as a colour page.
class ManagedHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no Japanese font installed";
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecogCS(kPaperKind), 0);
        made_ = RenderedTable(true);
        ASSERT_EQ(made_.error, "");
        testkit::Bitmap bits = BitmapOf(made_);
        testkit::DibBlock colour = testkit::ColourDibOf(bits, testkit::Rgb{20, 20, 60}, testkit::Rgb{250, 245, 235});
        colour.header()->biXPelsPerMeter = colour.header()->biYPelsPerMeter = kPelsPerMetre300;
        ASSERT_EQ(ZOKSetImageCS(colour.header()), 0);  // the family keeps a copy
    }
    void TearDown() override { ZOKTerminateCS(); }

    // The table of the rendered rectangle, with its count of rows checked.
    uint64_t Structure() {
        ZOK_RECT rect = TableRect(made_);
        int rowCount = 0;
        uint64_t table = 0;
        EXPECT_EQ(ZOKColorTableStructureRecogCS(&rowCount, &table, &rect), 0);
        EXPECT_EQ(rowCount, kRows + 1);
        return table;
    }
    // Every cell of the table read: the chains handed out, with the text
    // drawn in the cell whose rectangle they came with added to `read`.
    std::vector<uint64_t> ReadEveryCell(uint64_t table, zoktables::ErrorCount* read) {
        std::vector<uint64_t> chains;
        for (int row = 0;; ++row) {
            int segments = 0;
            if (ZOKColorTableColCS(&segments, table, row) != 0) break;
            for (int col = 0; col < segments; ++col) {
                uint64_t chain = 0;
                ZOK_RECT cellRect{};
                int mode = 0;
                EXPECT_EQ(ZOKColorCellCharRecogCS(&chain, &cellRect, &mode, table, row, col), 0) << row << "," << col;
                if (chain == 0) continue;
                chains.push_back(chain);
                // Shift-JIS codes, as the truth's; the family itself hands out UTF-16.
                read->Add(zoktables::ChainCodes(reinterpret_cast<const _ZOK_CandInf*>(chain)),
                          zoktables::TruthCodes(TruthAround(cellRect)));
            }
        }
        return chains;
    }
    // The truth text of the drawn cell holding the rectangle's centre.
    std::string TruthAround(const ZOK_RECT& r) const {
        const int x = r.x + r.width / 2, y = r.y + r.height / 2;
        for (const zoktables::CellTruth& cell : made_.cells)
            if (cell.x1 < x && x < cell.x2 && cell.y1 < y && y < cell.y2) return cell.text;
        return "";
    }

    zoktables::TablePage made_;
};

class ManagedTableRoad : public ManagedHost, public ::testing::WithParamInterface<FreeOrderCase> {};

// Structure and every cell through the managed exports; the chains handed
// out are the host's and outlive the table, so both free orders run clean.
TEST_P(ManagedTableRoad, ChainsAndTableAreFreedInEitherOrder) {
    const uint64_t table = Structure();
    ASSERT_NE(table, 0U);
    zoktables::ErrorCount read;
    const std::vector<uint64_t> chains = ReadEveryCell(table, &read);
    EXPECT_EQ(chains.size(), static_cast<size_t>(kRows * kColumns));
    EXPECT_LE(read.Rate(), kMaxErrorRate) << read.errors << " of " << read.characters;

    const FreeOrder order = GetParam().order;
    if (order == FreeOrder::kTableFirst) {
        EXPECT_EQ(ZOKFreeTableInfCS(table), 0);
    }
    for (uint64_t chain : chains) {
        EXPECT_FALSE(ManagedCodes(chain).empty());  // still readable, whatever was freed before
        EXPECT_EQ(ZOKFreeCandInfCS(chain), 0);
    }
    if (order == FreeOrder::kChainsFirst) {
        EXPECT_EQ(ZOKFreeTableInfCS(table), 0);
    }
}

// A cell is read in the table handed in, not in whichever table the engine
// recognised or freed last: a second table of the same rectangle is
// recognised and freed (the engine then has no current table) before the
// first one's cells are read, and they read as those of a lone table.
TEST_F(ManagedHost, CellsAreReadInTheTableHandedIn) {
    const uint64_t first = Structure();
    ASSERT_NE(first, 0U);
    const uint64_t second = Structure();
    ASSERT_NE(second, 0U);
    EXPECT_EQ(ZOKFreeTableInfCS(second), 0);
    zoktables::ErrorCount read;
    const std::vector<uint64_t> chains = ReadEveryCell(first, &read);
    EXPECT_EQ(chains.size(), static_cast<size_t>(kRows * kColumns));
    EXPECT_LE(read.Rate(), kMaxErrorRate) << read.errors << " of " << read.characters;
    for (const zoktables::GridCell& g : zoktables::GridCells(reinterpret_cast<const ZOK_TABLECTL*>(first))) {
        EXPECT_EQ(g.cell->candinf, nullptr);  // handed out, not kept
    }
    for (uint64_t chain : chains) EXPECT_EQ(ZOKFreeCandInfCS(chain), 0);
    EXPECT_EQ(ZOKFreeTableInfCS(first), 0);
}

const FreeOrderCase kFreeOrderCases[] = {
    {"ChainsThenTable", FreeOrder::kChainsFirst},
    {"TableThenChains", FreeOrder::kTableFirst},
};
INSTANTIATE_TEST_SUITE_P(Orders, ManagedTableRoad, ::testing::ValuesIn(kFreeOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
