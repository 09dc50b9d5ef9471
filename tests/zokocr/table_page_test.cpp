// zokocr on a rendered page with a ruled table above a paragraph: the table
// comes back once, as an area of its own frame (not of the page's width),
// cell by cell, with each cell's text at its row and column in the JSON
// (read back with jsoncpp) and the rows as tab-joined lines in the text;
// the paragraph below is read as text, and the cells are not read a second
// time as areas of their own.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "tools/tablepages/table_pages.h"
#include "zokocr/cli/error_rate.h"

namespace {

constexpr int kDpi = 300;
constexpr int kRows = 4, kColumns = 3;
// Per cell, the share of its characters that may be read wrong: the road
// is checked here (cells at their places, nothing twice), not the
// classifier, which the bench measures.
constexpr double kCellErrorBound = 0.34;
constexpr int kFramePercent = 1;  // of the page width, between the table area's edge and the frame's

const char* const kWords[kRows][kColumns] = {
    {"品名", "数量", "単価"}, {"鉛筆", "十二本", "八十円"}, {"消しゴム", "三個", "百円"}, {"定規", "一本", "二百円"}};

zoktables::TablePage TablePage() {
    zoktables::TableDesign design;
    design.pageWidth = 1400;
    design.pageHeight = 900;
    design.left = 150;
    design.top = 120;
    design.rowHeights.assign(kRows, 100);
    design.columnWidths = {360, 300, 360};
    design.hRules.assign(kRows + 1, zoktables::RuleStyle{});
    design.vRules.assign(kColumns + 1, zoktables::RuleStyle{});
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) design.texts.push_back({r, c, kWords[r][c]});
    return zoktables::MakeTablePage(design);
}

// The outer edges of the table's outermost rules (x2, y2 exclusive).
struct Frame {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
};
Frame FrameOf(const zoktables::TablePage& page) {
    Frame f;
    for (const zoktables::RuleTruth& rule : page.rules) {
        const int lo = rule.position - rule.thickness / 2, hi = lo + rule.thickness;
        int& across1 = rule.horizontal ? f.y1 : f.x1;
        int& across2 = rule.horizontal ? f.y2 : f.x2;
        int& along1 = rule.horizontal ? f.x1 : f.y1;
        int& along2 = rule.horizontal ? f.x2 : f.y2;
        across1 = std::min(across1, lo);
        across2 = std::max(across2, hi);
        for (const auto& piece : rule.pieces) {
            along1 = std::min(along1, piece.first);
            along2 = std::max(along2, piece.second + 1);
        }
    }
    return f;
}

class TablePageRead : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
        dir_ = ScratchDir("table_page");
        page_ = TablePage();
        ASSERT_TRUE(page_.error.empty()) << page_.error;
        const std::string pbm = dir_ + "/table.pbm";
        ASSERT_TRUE(zoktables::WritePbm(pbm, page_.width, page_.height, page_.page));
        image_ = dir_ + "/table.tif";
        ASSERT_TRUE(Shell("convert '" + pbm + "' -units PixelsPerInch -density " + std::to_string(kDpi) +
                          " -compress Group4 '" + image_ + "'"));
    }
    std::string dir_, image_;
    zoktables::TablePage page_;
};

TEST_F(TablePageRead, CellsComeBackOnceAtTheirRowAndColumn) {
    const ProgramRun json = RunZokocr({"--json", image_});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    Json::Value doc;
    std::istringstream in(json.out);
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    const Json::Value& areas = doc["pages"][0]["areas"];
    const Json::Value* table = nullptr;
    const Json::Value* tableArea = nullptr;
    for (const Json::Value& area : areas) {
        if (!area.isMember("table")) continue;
        EXPECT_EQ(table, nullptr) << "a second table";
        table = &area["table"];
        tableArea = &area;
    }
    ASSERT_NE(table, nullptr) << json.out;
    // The table is read in its frame, not across the page's margins.
    const Frame frame = FrameOf(page_);
    const Json::Value& rect = (*tableArea)["rect"];
    const int tolerance = page_.width * kFramePercent / 100;
    EXPECT_NEAR(rect[0].asInt(), frame.x1, tolerance);
    EXPECT_NEAR(rect[1].asInt(), frame.y1, tolerance);
    EXPECT_NEAR(rect[0].asInt() + rect[2].asInt(), frame.x2, tolerance);
    EXPECT_NEAR(rect[1].asInt() + rect[3].asInt(), frame.y2, tolerance);
    EXPECT_EQ((*table)["rows"].asInt(), kRows);
    EXPECT_EQ((*table)["columns"].asInt(), kColumns);
    ASSERT_EQ((*table)["cells"].size(), static_cast<unsigned>(kRows * kColumns));
    std::vector<std::vector<bool>> seen(kRows, std::vector<bool>(kColumns, false));
    int lastRow = -1, lastColumn = -1;
    for (const Json::Value& cell : (*table)["cells"]) {
        const int row = cell["row"].asInt(), column = cell["column"].asInt();
        ASSERT_TRUE(row >= 0 && row < kRows && column >= 0 && column < kColumns) << row << "," << column;
        EXPECT_FALSE(seen[row][column]);
        seen[row][column] = true;
        EXPECT_TRUE(row > lastRow || (row == lastRow && column > lastColumn)) << "cells out of order";
        lastRow = row;
        lastColumn = column;
        EXPECT_EQ(cell["rows"].asInt(), 1);
        EXPECT_EQ(cell["columns"].asInt(), 1);
        const EditCount count = CountEdits(cell["text"].asString(), kWords[row][column], true);
        EXPECT_LE(count.Rate(), kCellErrorBound)
            << "cell " << row << "," << column << ": " << cell["text"].asString() << " for " << kWords[row][column];
        EXPECT_GT(cell["rect"][2].asInt(), 0);
    }
    // No other area holds a cell's text again.
    for (const Json::Value& area : areas) {
        if (area.isMember("table")) continue;
        EXPECT_EQ(area["text"].asString().find("鉛筆"), std::string::npos) << area["text"].asString();
    }
}

TEST_F(TablePageRead, TheTextGivesOneLinePerRowWithTabsBetweenCells) {
    const ProgramRun text = RunZokocr({image_});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    std::vector<std::string> lines;
    std::istringstream in(text.out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    ASSERT_GE(lines.size(), static_cast<size_t>(kRows)) << text.out;
    for (int r = 0; r < kRows; ++r) {
        const std::string& line = lines[static_cast<size_t>(r)];
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), kColumns - 1) << line;
    }
    std::string truth;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) truth += std::string(kWords[r][c]) + (c + 1 < kColumns ? "\t" : "\n");
    const EditCount count = CountEdits(text.out, truth, true);
    EXPECT_LE(count.Rate(), kCellErrorBound) << text.out;
}

}  // namespace

namespace {

// The PDF's invisible text holds the cells too: poppler's pdftotext finds
// every cell's text of the text output.
TEST_F(TablePageRead, ThePdfTextHoldsEveryCell) {
    if (!testkit::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler's pdftotext is not installed";
    const std::string pdf = dir_ + "/table.pdf";
    const ProgramRun text = RunZokocr({"--pdf", pdf, image_});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    ASSERT_TRUE(Shell("pdftotext -enc UTF-8 '" + pdf + "' '" + dir_ + "/table.txt'"));
    const std::string extracted = FileText(dir_ + "/table.txt");
    std::istringstream rows(text.out);
    for (std::string row; std::getline(rows, row);) {
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            if (!cell.empty()) {
                EXPECT_NE(extracted.find(cell), std::string::npos) << cell << " in\n" << extracted;
            }
        }
    }
}

}  // namespace
