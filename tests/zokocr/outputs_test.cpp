// zokocr's outputs end to end, on the rendered samples: a 3-page TIFF
// (tiffcp of the horizontal, vertical and horizontal pages) through every
// format in one run, each read back by an independent reader: poppler's
// pdftotext page by page, Python's html.parser for the hOCR, xmllint with
// the ALTO v4 schema part we write for the ALTO and xml.etree for its
// words, the TSV read back here, the JSON with jsoncpp. Each must give the
// characters of the text output, page by page, in its order.
#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/cli/error_rate.h"

namespace {

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }
std::string SourceFile(const std::string& name) { return std::string(ZOK_SOURCE_DIR) + "/" + name; }

// The text without any blank, as code points.
std::u32string Bare(const std::string& text) { return ComparedText(text, false); }

// A delimiter at the very end adds no empty last part, and an empty text gives no parts at all,
// while empty parts in the middle are kept. So "a\fb\fc" and "a\fb\fc\f" both split into three.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

struct Table {
    std::vector<std::vector<std::string>> rows;
};

// The fields are cut with find() rather than Split(), which would drop an empty last field:
// "1\t-1\t" must give three fields, the last one empty, so that rows without text still count
// twelve columns. An empty line becomes a row of one empty field.
Table ReadTsv(const std::string& text) {
    Table t;
    for (const std::string& line : Split(text, '\n')) {
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        t.rows.push_back(fields);
    }
    return t;
}

// The program runs once for the whole suite, and the tests only read its output files and the
// static members. SetUpTestSuite() fills these, and SetUp() then decides before each test whether
// they can be used.
class ThreePages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = ScratchDir("three-pages");
        tiff_ = dir_ + "/three.tif";
        // When this fails, run_ and pages_ stay as they were initialised; SetUp() looks at have_
        // first, so each test is skipped rather than failed.
        have_ = Shell("tiffcp " + Sample("horizontal.tif") + " " + Sample("vertical.tif") + " " +
                      Sample("horizontal.tif") + " " + tiff_);
        if (!have_) return;
        // All six formats come from one run, so they can be compared with each other. The files
        // share the base "out"; the ALTO is the one ending in .xml.
        run_ = RunZokocr({"--quiet", "--format", "txt,hocr,alto,tsv,json,pdf", tiff_, dir_ + "/out"});
        // The text's pages, without their blanks.
        for (const std::string& page : Split(FileText(dir_ + "/out.txt"), '\f')) pages_.push_back(Bare(page));
    }
    void SetUp() override {
        if (!have_) GTEST_SKIP() << "libtiff's tiffcp is not installed";
        ASSERT_EQ(run_.exitCode, 0) << run_.err;
        // A fatal failure here keeps the test's body from running, so the tests may index pages_
        // from 0 to 2 without a check of their own.
        ASSERT_EQ(pages_.size(), 3u);
        // Two empty texts would compare equal, so each page must have real content before the
        // comparisons mean anything.
        for (const auto& page : pages_) ASSERT_GT(page.size(), 20u);
    }
    static std::string dir_, tiff_;
    static bool have_;
    static ProgramRun run_;
    static std::vector<std::u32string> pages_;
};
std::string ThreePages::dir_, ThreePages::tiff_;
bool ThreePages::have_ = false;
ProgramRun ThreePages::run_;
std::vector<std::u32string> ThreePages::pages_;

TEST_F(ThreePages, ThePdfHasThreePagesEachWithItsText) {
    const std::string pdf = dir_ + "/out.pdf";
    // The anchors make the count exact: 13 or 30 pages would not match.
    ASSERT_TRUE(Shell("pdfinfo " + pdf + " | grep -q '^Pages: *3$'"));
    for (int p = 1; p <= 3; ++p) {
        const std::string txt = dir_ + "/page" + std::to_string(p) + ".txt";
        // Extracting one page at a time catches text placed on the wrong page, which a comparison
        // of the whole document would miss. pdftotext counts pages from 1, pages_ from 0.
        ASSERT_TRUE(Shell("pdftotext -enc UTF-8 -f " + std::to_string(p) + " -l " + std::to_string(p) + " " + pdf +
                          " " + txt));
        EXPECT_EQ(Bare(FileText(txt)), pages_[static_cast<size_t>(p - 1)]) << "page " << p;
    }
}

TEST_F(ThreePages, TheHocrAndTheAltoGiveTheTextsWordsInOrderInsideThePage) {
    const std::string script = "python3 " + SourceFile("tests/zokocr/output_words.py");
    ASSERT_TRUE(Shell(script + " hocr " + dir_ + "/out.hocr > " + dir_ + "/hocr.words"));
    // xmllint exits with an error when the file breaks the schema; its messages go to a file so
    // that a failure can show them.
    ASSERT_TRUE(Shell("xmllint --noout --schema " + SourceFile("tests/data/alto/alto-4-subset.xsd") + " " + dir_ +
                      "/out.xml 2>" + dir_ + "/alto.valid"))
        << FileText(dir_ + "/alto.valid");
    ASSERT_TRUE(Shell(script + " alto " + dir_ + "/out.xml > " + dir_ + "/alto.words"));
    for (const char* name : {"hocr.words", "alto.words"}) {
        const std::vector<std::string> lines = Split(FileText(dir_ + "/" + name), '\n');
        // The script's output is taken as one line per page, so the line's index is the page's.
        ASSERT_EQ(lines.size(), 3u) << name;
        for (size_t p = 0; p < 3; ++p) EXPECT_EQ(Bare(lines[p]), pages_[p]) << name << " page " << p + 1;
    }
}

TEST_F(ThreePages, TheTsvHasTheTwelveColumnsAndTheWordsInOrder) {
    const Table tsv = ReadTsv(FileText(dir_ + "/out.tsv"));
    ASSERT_FALSE(tsv.rows.empty());
    EXPECT_EQ(tsv.rows[0], (std::vector<std::string>{"level", "page_num", "block_num", "par_num", "line_num",
                                                     "word_num", "left", "top", "width", "height", "conf", "text"}));
    std::vector<std::string> words(3);
    std::vector<int> pageWidth(3), pageHeight(3);
    for (size_t i = 1; i < tsv.rows.size(); ++i) {
        const auto& row = tsv.rows[i];
        if (row.size() == 1 && row[0].empty()) continue;
        ASSERT_EQ(row.size(), 12u) << i;
        const int level = std::stoi(row[0]);
        // A page number of 0 becomes -1 and then, as a size_t, a huge value, so the one upper
        // bound below rejects it as well as 4.
        const size_t page = static_cast<size_t>(std::stoi(row[1]) - 1);
        ASSERT_LT(page, 3u);
        const int left = std::stoi(row[6]), top = std::stoi(row[7]), width = std::stoi(row[8]),
                  height = std::stoi(row[9]), conf = std::stoi(row[10]);
        if (level == 1) {
            // The page's own row has to come before the rows inside it: until then its size is 0
            // and the bounds checks below would fail.
            pageWidth[page] = width, pageHeight[page] = height;
            continue;
        }
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        // The right edge is exclusive: left 100 with width 50 fits a page 150 wide exactly.
        EXPECT_LE(left + width, pageWidth[page]) << i;
        EXPECT_LE(top + height, pageHeight[page]) << i;
        if (level == 5) {
            EXPECT_GE(conf, 0);
            EXPECT_LE(conf, 100);
            EXPECT_FALSE(row[11].empty());
            // Words are joined without a separator, since Bare() drops blanks anyway; a word out
            // of order still changes the result.
            words[page] += row[11];
        } else {
            // Rows between page and word carry no reading of their own, hence the confidence of -1
            // and the empty text.
            EXPECT_EQ(conf, -1);
            EXPECT_TRUE(row[11].empty());
        }
    }
    for (size_t p = 0; p < 3; ++p) EXPECT_EQ(Bare(words[p]), pages_[p]) << "page " << p + 1;
}

TEST_F(ThreePages, TheJsonGivesTheTextsCharacters) {
    Json::Value doc;
    std::istringstream in(FileText(dir_ + "/out.json"));
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    // Checked before indexing, because operator[] on a non-const Json::Value adds null elements
    // for missing indices instead of failing.
    ASSERT_EQ(doc["pages"].size(), 3u);
    for (Json::ArrayIndex p = 0; p < 3; ++p) {
        std::string text;
        for (const Json::Value& area : doc["pages"][p]["areas"]) text += area["text"].asString();
        EXPECT_EQ(Bare(text), pages_[p]) << "page " << p + 1;
    }
}

// Each page's output is the same whether it is written alone or with the
// others: one reading, several formats.
TEST_F(ThreePages, OneFormatAloneGivesTheSameBytes) {
    const ProgramRun tsv = RunZokocr({"--quiet", "-f", "tsv", tiff_, "-"});
    ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
    // Compared byte for byte, blanks and line ends included, unlike the Bare() comparisons above.
    EXPECT_EQ(tsv.out, FileText(dir_ + "/out.tsv"));
    const ProgramRun text = RunZokocr({"--quiet", tiff_});
    EXPECT_EQ(text.out, FileText(dir_ + "/out.txt"));
}

// "--pdf -" is standard output (it once wrote a file named "-"), the text
// then going to OUTBASE.
TEST(PdfToStandardOutput, IsThePdfAndTheTextGoesToOutbase) {
    const std::string dir = ScratchDir("pdf-stdout");
    // Running inside the scratch directory makes the relative "page" land there, and a file named
    // "-" too if one were written, which is where the check below looks for it.
    const std::string command = "cd " + dir + " && " + std::string(ZOKOCR_PROGRAM) + " --quiet --pdf - " +
                                Sample("vertical.tif") + " page > out.pdf";
    ASSERT_TRUE(Shell(command));
    EXPECT_FALSE(Shell("test -e " + dir + "/-"));
    ASSERT_TRUE(Shell("pdftotext -enc UTF-8 " + dir + "/out.pdf " + dir + "/back.txt"));
    EXPECT_EQ(Bare(FileText(dir + "/back.txt")), Bare(FileText(dir + "/page.txt")));
    // Keeps the comparison above from passing on two empty texts.
    EXPECT_GT(Bare(FileText(dir + "/page.txt")).size(), 20u);
}

}  // namespace
