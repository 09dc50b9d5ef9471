// The compact PDF's invisible text layer against poppler and qpdf: pages of
// characters set by hand are written without any picture and poppler's
// pdftotext must give back their text (lines, blanks, vertical columns,
// characters beyond the BMP) and place the words on their boxes; the
// glyph-less font is read by fontconfig (FreeType); and zokocr --pdf on
// the rendered samples gives a PDF whose text, as pdftotext extracts it,
// is the program's own text output, line by line, with the font listed by pdffonts and
// the file passing qpdf's check.
#include <gtest/gtest.h>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The engine's records (the test kit's pages) before the program's headers,
// which include the public header: one definition of each record.
#include "pagehub/include/pagehub.h"
#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/cli/error_rate.h"
#include "zokocr/output/pdf/glyphless_font.h"
#include "zokocr/output/pdf/pdf_writer.h"
#include "zokocr/output/pdf/text_layer.h"

namespace {

constexpr int kDpi = 300;
constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 800;
constexpr double kPointsPerDot = 72.0 / kDpi;
constexpr double kBoxTolerancePoints = 0.05;
constexpr double kSampleErrorBound = 0.005;  // character error rate of pdftotext against the text output
const char* const kBlank = "\xE3\x80\x80";   // U+3000, the blank segmentation inserts
const char* const kNewline = "\n";

struct Char {
    const char* text;
    int x, y, width, height;
};

AreaResult Area(int direction, const std::vector<Char>& chars) {
    AreaResult area;
    area.direction = direction;
    area.kind = direction;
    for (const Char& c : chars) {
        CharResult r;
        r.text = c.text;
        r.rect = ZOK_RECT{int16_t(c.x), int16_t(c.y), int16_t(c.width), int16_t(c.height)};
        area.chars.push_back(r);
    }
    return area;
}

PageResult Page(const std::vector<AreaResult>& areas) {
    PageResult page;
    page.width = kPageWidth, page.height = kPageHeight, page.xdpi = kDpi, page.ydpi = kDpi;
    page.areas = areas;
    return page;
}

// The PDF of the page's text alone (no background, no layer).
bool WriteTextPdf(const PageResult& result, const std::string& path, std::string* error) {
    CompactPdfPage page;
    page.width = result.width, page.height = result.height, page.xdpi = result.xdpi, page.ydpi = result.ydpi;
    page.text = TextLayerOf(result);
    return WriteCompactPdf(path, page, error);
}

// pdftotext's text without the page's closing form feed and blank lines.
std::string Extracted(const std::string& pdf, const std::string& options = "") {
    const std::string txt = pdf + ".txt";
    if (!Shell("pdftotext -enc UTF-8 " + options + " '" + pdf + "' '" + txt + "'")) return "(pdftotext failed)";
    std::string text = FileText(txt);
    while (!text.empty() && (text.back() == '\f' || text.back() == '\n')) text.pop_back();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// The lines that hold anything, each U+3000 as a space.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        for (size_t at; (at = line.find(kBlank)) != std::string::npos;)
            line.replace(at, std::string(kBlank).size(), " ");
        if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

// qpdf --check through the library qpdf is built on.
int QpdfCheck(const std::string& pdf, std::string* report) {
    QPDFJob job;
    std::ostringstream out, err;
    std::shared_ptr<QPDFLogger> logger = QPDFLogger::create();
    logger->setOutputStreams(&out, &err);
    job.setLogger(logger);
    const char* argv[] = {"qpdf", "--check", pdf.c_str(), nullptr};
    try {
        job.initializeFromArgv(argv);
        job.run();
    } catch (const std::exception& e) {
        *report = e.what();
        return -1;
    }
    *report = out.str() + err.str();
    return job.getExitCode();
}

struct ExtractCase {
    const char* name;
    std::vector<AreaResult> areas;
    const char* text;  // as pdftotext gives it
};

void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.name; }

class Extraction : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(Extraction, PdftotextGivesTheTextBack) {
    if (!testkit::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    const std::string dir = ScratchDir(std::string("pdf_text_") + GetParam().name);
    const std::string pdf = dir + "/page.pdf";
    std::string error;
    ASSERT_TRUE(WriteTextPdf(Page(GetParam().areas), pdf, &error)) << error;
    EXPECT_EQ(Extracted(pdf), GetParam().text);
    std::string report;
    EXPECT_EQ(QpdfCheck(pdf, &report), 0) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Extraction,
    ::testing::Values(
        ExtractCase{"OneLine", {Area(0, {{"日", 100, 100, 44, 48}, {"本", 150, 101, 46, 47}, {"語", 200, 100, 47, 48}})},
                    "日本語"},
        ExtractCase{"SmallMarksStayOnTheLine",
                    {Area(0, {{"ト", 100, 100, 40, 46}, {"ー", 150, 120, 44, 6}, {"ス", 200, 100, 42, 46},
                              {"ト", 250, 100, 40, 46}, {"。", 300, 134, 14, 14}})},
                    "トースト。"},
        ExtractCase{"ABlankBetweenWords",
                    {Area(0, {{"Ｏ", 100, 100, 30, 40}, {"Ｋ", 134, 100, 30, 40}, {kBlank, 0, 0, 0, 0},
                              {"Ｎ", 194, 100, 30, 40}, {"Ｇ", 228, 100, 30, 40}})},
                    "ＯＫ ＮＧ"},
        ExtractCase{"TwoLines",
                    {Area(0, {{"一", 100, 120, 44, 8}, {"行", 150, 100, 46, 48}, {kNewline, 0, 0, 0, 0},
                              {"二", 100, 170, 44, 40}, {"行", 150, 166, 46, 48}, {kNewline, 0, 0, 0, 0}})},
                    "一行\n二行"},
        ExtractCase{"BeyondTheBmpAndHalfWidth",
                    {Area(0, {{"\xF0\xA0\xAE\xB7", 100, 100, 46, 48}, {"ｱ", 150, 100, 22, 46}, {"A", 176, 100, 26, 46}})},
                    "\xF0\xA0\xAE\xB7ｱA"},
        ExtractCase{"VerticalColumnsRightToLeft",
                    {Area(1, {{"縦", 600, 100, 46, 46}, {"書", 600, 150, 46, 48}, {"き", 602, 200, 40, 46},
                              {kNewline, 0, 0, 0, 0}, {"の", 540, 100, 44, 44}, {"文", 540, 150, 46, 46},
                              {"字", 540, 200, 46, 48}})},
                    "縦書き\nの文字"},
        ExtractCase{"TwoAreasInTheirOrder",
                    {Area(0, {{"上", 100, 100, 46, 46}, {"段", 150, 100, 46, 46}}),
                     Area(0, {{"下", 100, 400, 46, 46}, {"段", 150, 400, 46, 46}})},
                    "上段\n下段"}),
    [](const auto& info) { return std::string(info.param.name); });

// pdftotext -bbox: one word per line, its box in points.
struct WordBox {
    std::string word;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

std::vector<WordBox> Words(const std::string& html) {
    std::vector<WordBox> words;
    std::istringstream in(html);
    std::string line;
    while (std::getline(in, line)) {
        WordBox w;
        char text[256] = {};
        if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]</word>",
                        &w.xMin, &w.yMin, &w.xMax, &w.yMax, text) == 5) {
            w.word = text;
            words.push_back(w);
        }
    }
    return words;
}

TEST(TextPlacement, EachWordCoversItsCharacterBoxes) {
    if (!testkit::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    const std::string dir = ScratchDir("pdf_text_boxes");
    const std::string pdf = dir + "/page.pdf";
    // A line of two words across and a column down; the boxes' unions in dots,
    // the blank's gap but a quarter band given to the word before it.
    const PageResult page = Page({Area(0, {{"文", 100, 100, 44, 48}, {"字", 150, 102, 46, 44}, {kBlank, 0, 0, 0, 0},
                                          {"列", 260, 100, 40, 48}}),
                                  Area(1, {{"縦", 700, 300, 46, 44}, {"列", 702, 350, 40, 48}})});
    struct Expected {
        const char* word;
        int left, top, right, bottom;
    };
    const Expected expected[] = {{"文字", 100, 100, 248, 148}, {"列", 260, 100, 300, 148}, {"縦列", 700, 300, 746, 398}};
    std::string error;
    ASSERT_TRUE(WriteTextPdf(page, pdf, &error)) << error;
    ASSERT_TRUE(Shell("pdftotext -bbox '" + pdf + "' '" + dir + "/words.html'"));
    const std::vector<WordBox> words = Words(FileText(dir + "/words.html"));
    ASSERT_EQ(words.size(), std::size(expected));
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(expected[i].word);
        EXPECT_EQ(words[i].word, expected[i].word);
        EXPECT_NEAR(words[i].xMin, expected[i].left * kPointsPerDot, kBoxTolerancePoints);
        EXPECT_NEAR(words[i].yMin, expected[i].top * kPointsPerDot, kBoxTolerancePoints);
        EXPECT_NEAR(words[i].xMax, expected[i].right * kPointsPerDot, kBoxTolerancePoints);
        EXPECT_NEAR(words[i].yMax, expected[i].bottom * kPointsPerDot, kBoxTolerancePoints);
    }
}

// The runs themselves: where lines break, how blanks share a gap, which
// characters have no place, and one CID per distinct text.
TEST(TextLayerRuns, FollowTheLinesAndBoxes) {
    const PageResult page =
        Page({Area(0, {{"あ", 100, 100, 40, 50}, {"い", 150, 100, 40, 50}, {kBlank, 0, 0, 0, 0}, {kBlank, 0, 0, 0, 0},
                       {"あ", 250, 100, 40, 50}, {kBlank, 0, 0, 0, 0}, {kNewline, 0, 0, 0, 0},
                       {kBlank, 0, 0, 0, 0}, {kNewline, 0, 0, 0, 0},
                       {"う", 300, 200, 40, 50}, {"え", 100, 260, 40, 50}, {"", 150, 260, 40, 50}})});
    const TextLayer layer = TextLayerOf(page);
    ASSERT_EQ(layer.texts, (std::vector<std::string>{"あ", "い", kBlank, "う", "え"}));
    // The blank-only line has no run; "え" goes back along the line, so it starts its own.
    ASSERT_EQ(layer.runs.size(), 3u);
    const TextRun& first = layer.runs[0];
    EXPECT_FALSE(first.vertical);
    EXPECT_EQ(first.start, 100);
    EXPECT_EQ(first.bandStart, 100);
    EXPECT_EQ(first.bandSize, 50);
    ASSERT_EQ(first.glyphs.size(), 6u);
    const uint16_t cids[] = {1, 2, 3, 3, 1, 3};
    const double spans[] = {50, 75, 12.5, 12.5, 40, 12.5};  // a quarter band a blank; "い" takes the rest of the gap
    for (size_t i = 0; i < first.glyphs.size(); ++i) {
        EXPECT_EQ(first.glyphs[i].cid, cids[i]) << i;
        EXPECT_DOUBLE_EQ(first.glyphs[i].span, spans[i]) << i;
    }
    EXPECT_EQ(layer.runs[1].start, 300);
    EXPECT_EQ(layer.runs[1].bandStart, 200);
    ASSERT_EQ(layer.runs[2].glyphs.size(), 1u);  // the empty text is left out
    EXPECT_EQ(layer.runs[2].start, 100);
    EXPECT_DOUBLE_EQ(layer.runs[2].glyphs[0].span, 40);

    const TextLayer down = TextLayerOf(Page({Area(1, {{"縦", 600, 100, 46, 46}, {"書", 602, 150, 40, 48}})}));
    ASSERT_EQ(down.runs.size(), 1u);
    EXPECT_TRUE(down.runs[0].vertical);
    EXPECT_EQ(down.runs[0].start, 100);
    EXPECT_EQ(down.runs[0].bandStart, 600);
    EXPECT_EQ(down.runs[0].bandSize, 46);
    ASSERT_EQ(down.runs[0].glyphs.size(), 2u);
    EXPECT_DOUBLE_EQ(down.runs[0].glyphs[0].span, 50);
    EXPECT_DOUBLE_EQ(down.runs[0].glyphs[1].span, 48);

    EXPECT_TRUE(TextLayerOf(Page({})).Empty());
}

TEST(GlyphlessFont, IsATrueTypeFontFontconfigReads) {
    if (!testkit::HaveProgram("fc-scan")) GTEST_SKIP() << "fontconfig's fc-scan is not installed";
    const std::string dir = ScratchDir("glyphless_font");
    const std::string& font = GlyphlessTrueType();
    {
        std::FILE* file = std::fopen((dir + "/font.ttf").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(font.data(), 1, font.size(), file);
        std::fclose(file);
    }
    ASSERT_TRUE(Shell("fc-scan --format '%{family}|%{fontformat}|%{postscriptname}\\n' '" + dir + "/font.ttf' > '" +
                      dir + "/scan'"));
    const std::string name = kGlyphlessFontName;
    EXPECT_EQ(FileText(dir + "/scan"), name + "|TrueType|" + name + "\n");
}

// zokocr --pdf on the rendered samples.
struct SampleCase {
    const char* image;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.image; }

class SamplePdf : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SamplePdf, PdftotextGivesTheProgramsText) {
    if (!testkit::HaveProgram("pdftotext") || !testkit::HaveProgram("pdffonts"))
        GTEST_SKIP() << "poppler-utils is not installed";
    std::string name = GetParam().image;
    name.replace(name.find('.'), 1, "_");
    const std::string dir = ScratchDir("sample_pdf_" + name);
    const std::string pdf = dir + "/page.pdf";
    const ProgramRun run = RunZokocr({"--quiet", "--pdf", pdf, std::string(ZOK_SAMPLE_DIR) + "/" + GetParam().image});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_FALSE(run.out.empty());
    const std::string extracted = Extracted(pdf);
    const EditCount count = CountEdits(extracted, run.out, false);
    EXPECT_LE(count.Rate(), kSampleErrorBound) << count.edits << " edits over " << count.reference << "\n"
                                               << extracted;
    // Line by line too, a blank as poppler's space; poppler adds empty lines between its blocks.
    EXPECT_EQ(Lines(extracted), Lines(run.out));

    // pdffonts: name type encoding emb sub uni object ID
    ASSERT_TRUE(Shell("pdffonts '" + pdf + "' > '" + dir + "/fonts'"));
    std::istringstream fonts(FileText(dir + "/fonts"));
    std::string line;
    int listed = 0;
    while (std::getline(fonts, line))
        if (line.rfind(kGlyphlessFontName, 0) == 0) {
            ++listed;
            EXPECT_NE(line.find("CID TrueType"), std::string::npos) << line;
            EXPECT_NE(line.find("Identity-H"), std::string::npos) << line;
            EXPECT_NE(line.find("yes no  yes"), std::string::npos) << line;  // embedded, not a subset, ToUnicode
        }
    EXPECT_EQ(listed, 1) << FileText(dir + "/fonts");
    std::string report;
    EXPECT_EQ(QpdfCheck(pdf, &report), 0) << report;
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePdf,
                         ::testing::Values(SampleCase{"horizontal.tif"}, SampleCase{"vertical.tif"},
                                           SampleCase{"horizontal.png"}),
                         [](const auto& info) {
                             std::string n = info.param.image;
                             return n.replace(n.find('.'), 1, "_");
                         });

}  // namespace
