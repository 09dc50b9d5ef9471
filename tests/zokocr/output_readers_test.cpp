// zokocr's JSON and hOCR against their independent readers: every sample
// page's JSON (and a ruled table's, and a file of three pages) is valid
// under docs/json-schema.json by python3-jsonschema, and ocrmypdf's hOCR
// reader (ocrmypdf.hocrtransform) turns our hOCR into a PDF whose
// pdftotext gives our text: whole with a Japanese font, with one square per
// Japanese character in its default Helvetica (skipped where ocrmypdf is
// not installed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "tools/tablepages/table_pages.h"
#include "zokocr/cli/error_rate.h"

namespace {

constexpr int kTableDpi = 300;
constexpr char32_t kLastLatin1 = 0xFF;
constexpr const char* kHelveticaMissing = "\xE2\x96\xA0";  // U+25A0: what the reader draws for a character Helvetica lacks

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }
std::string SourceFile(const std::string& name) { return std::string(ZOK_SOURCE_DIR) + "/" + name; }

// A small ruled table, rendered as a 1-bit TIFF; "" when it cannot be.
std::string TablePage(const std::string& dir) {
    zoktables::TableDesign design;
    design.pageWidth = 1200;
    design.pageHeight = 700;
    design.left = 120;
    design.top = 100;
    design.rowHeights.assign(2, 100);
    design.columnWidths = {360, 360};
    design.hRules.assign(3, zoktables::RuleStyle{});
    design.vRules.assign(3, zoktables::RuleStyle{});
    design.texts = {{0, 0, "品名"}, {0, 1, "単価"}, {1, 0, "鉛筆"}, {1, 1, "八十円"}};
    const zoktables::TablePage page = zoktables::MakeTablePage(design);
    const std::string pbm = dir + "/table.pbm", tif = dir + "/table.tif";
    if (!page.error.empty() || !zoktables::WritePbm(pbm, page.width, page.height, page.page)) return "";
    if (!Shell("convert " + pbm + " -units PixelsPerInch -density " + std::to_string(kTableDpi) +
               " -compress Group4 " + tif))
        return "";
    return tif;
}

TEST(JsonSchema, EverySamplePagesJsonIsValid) {
    const std::string python = PythonWith("jsonschema");
    if (python.empty()) GTEST_SKIP() << "python3-jsonschema is not installed";
    const std::string dir = ScratchDir("json-schema");
    std::vector<std::string> images = {Sample("horizontal.tif"), Sample("vertical.tif"), Sample("horizontal.png")};
    if (Shell("tiffcp " + Sample("horizontal.tif") + " " + Sample("vertical.tif") + " " + dir + "/two.tif"))
        images.push_back(dir + "/two.tif");
    if (testkit::HaveProgram("convert")) {
        const std::string table = TablePage(dir);
        ASSERT_FALSE(table.empty());
        images.push_back(table);
    }
    std::string files;
    for (size_t i = 0; i < images.size(); ++i) {
        const std::string out = dir + "/page" + std::to_string(i);
        const ProgramRun run = RunZokocr({"--quiet", "--json", images[i], out});
        ASSERT_EQ(run.exitCode, 0) << images[i] << "\n" << run.err;
        files += " " + out + ".json";
    }
    EXPECT_TRUE(Shell(python + " " + SourceFile("tests/zokocr/json_valid.py") + " " +
                      SourceFile("docs/json-schema.json") + files + " > " + dir + "/valid 2>&1"))
        << FileText(dir + "/valid");
}

// The text with every character outside Latin-1 as the reader's black
// square, and no blanks: what Helvetica can show of it.
std::u32string AsHelveticaShowsIt(const std::string& text) {
    std::string shown;
    for (char32_t c : ComparedText(text, false)) {
        if (c > kLastLatin1) {
            shown += kHelveticaMissing;
        } else {
            // UTF-8 of a Latin-1 code point: one byte, or two.
            if (c < 0x80) {
                shown += static_cast<char>(c);
            } else {
                shown += static_cast<char>(0xC0 | (c >> 6));
                shown += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    return ComparedText(shown, false);
}

TEST(HocrReader, OcrmypdfTurnsOurHocrIntoAPdfWithOurText) {
    const std::string python = PythonWith("ocrmypdf.hocrtransform");
    if (python.empty()) GTEST_SKIP() << "ocrmypdf is not installed";
    const std::string dir = ScratchDir("hocr-reader");
    const ProgramRun run = RunZokocr({"--quiet", "-f", "txt,hocr", Sample("horizontal.tif"), dir + "/page"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(Shell(python + " -c 'import sys; from ocrmypdf.hocrtransform import HocrTransform; "
                      "HocrTransform(hocr_filename=sys.argv[1], dpi=400).to_pdf(out_filename=sys.argv[2], "
                      "invisible_text=True)' " + dir + "/page.hocr " + dir + "/page.pdf 2> " + dir + "/err"))
        << FileText(dir + "/err");
    ASSERT_TRUE(Shell("pdftotext -enc UTF-8 " + dir + "/page.pdf " + dir + "/back.txt"));
    // Helvetica has no Japanese: the reader draws those characters as a
    // square each, so the text comes back with its Latin letters, digits
    // and marks as they are and one square per other character, in order.
    const std::u32string back = ComparedText(FileText(dir + "/back.txt"), false);
    EXPECT_EQ(back, AsHelveticaShowsIt(FileText(dir + "/page.txt")));
    EXPECT_GT(back.size(), 100u);
}

// Given a font that has Japanese (reportlab's built-in CID font, which
// pdftotext maps back through poppler-data's CMaps), the reader's PDF gives
// the text itself, character for character.
TEST(HocrReader, WithAJapaneseFontOcrmypdfGivesOurTextBack) {
    const std::string python = PythonWith("ocrmypdf.hocrtransform");
    if (python.empty()) GTEST_SKIP() << "ocrmypdf is not installed";
    const std::string dir = ScratchDir("hocr-reader-ja");
    const ProgramRun run = RunZokocr({"--quiet", "-f", "txt,hocr", Sample("horizontal.tif"), dir + "/page"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(Shell(python + " -c 'import sys; from reportlab.pdfbase import pdfmetrics; "
                      "from reportlab.pdfbase.cidfonts import UnicodeCIDFont; "
                      "pdfmetrics.registerFont(UnicodeCIDFont(\"HeiseiKakuGo-W5\")); "
                      "from ocrmypdf.hocrtransform import HocrTransform; "
                      "HocrTransform(hocr_filename=sys.argv[1], dpi=400).to_pdf(out_filename=sys.argv[2], "
                      "invisible_text=True, fontname=\"HeiseiKakuGo-W5\")' " + dir + "/page.hocr " + dir +
                      "/page.pdf 2> " + dir + "/err"))
        << FileText(dir + "/err");
    ASSERT_TRUE(Shell("pdftotext -enc UTF-8 " + dir + "/page.pdf " + dir + "/back.txt"));
    const std::u32string back = ComparedText(FileText(dir + "/back.txt"), false);
    EXPECT_EQ(back, ComparedText(FileText(dir + "/page.txt"), false));
    EXPECT_GT(back.size(), 100u);
}

}  // namespace
