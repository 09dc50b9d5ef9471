// The searchable PDF of a PDF input (--format pdf on a PDF): the input's
// pages come back with every image and content stream byte for byte (qpdf
// --show-object --raw-stream-data of each page's image and of its own
// content, matched through qpdf --show-pages), qpdf --check finds nothing,
// and Poppler's pdftotext finds our text on each page where the page shows
// it, a page turned by /Rotate included (it reads as the upright page). A
// page that has text already is left as it was unless --force-ocr.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"

namespace {

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

bool HaveTools() {
    return testkit::HaveProgram("img2pdf") && testkit::HaveProgram("qpdf") && testkit::HaveProgram("ps2pdf") &&
           testkit::HaveProgram("pdftotext") && testkit::HaveProgram("convert") && testkit::HaveProgram("pamflip");
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard output of a shell command (run into a file of DIR).
std::string Output(const std::string& dir, const std::string& command) {
    const std::string file = dir + "/command.out";
    EXPECT_TRUE(Shell(command + " > " + file)) << command;
    return FileText(file);
}

struct PageObjects {
    std::vector<std::string> images;    // "10 0 R"
    std::vector<std::string> contents;  // in order
};

// The pages' images and content streams as qpdf --show-pages --with-images lists them.
std::vector<PageObjects> PagesOf(const std::string& dir, const std::string& pdf) {
    std::vector<PageObjects> pages;
    std::istringstream lines(Output(dir, "qpdf --show-pages --with-images " + pdf));
    std::string line;
    bool inContent = false;
    const std::regex image(R"(^\s+/\S+: (\d+) 0 R,)"), content(R"(^\s+(\d+) 0 R$)");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (line.rfind("page ", 0) == 0) {
            pages.emplace_back();
            inContent = false;
        } else if (line.find("content:") != std::string::npos) {
            inContent = true;
        } else if (line.find("images:") != std::string::npos) {
            inContent = false;
        } else if (!pages.empty() && std::regex_search(line, m, image)) {
            pages.back().images.push_back(m[1]);
        } else if (!pages.empty() && inContent && std::regex_search(line, m, content)) {
            pages.back().contents.push_back(m[1]);
        }
    }
    return pages;
}

std::string RawStream(const std::string& dir, const std::string& pdf, const std::string& object) {
    return Output(dir, "qpdf --show-object=" + object + " --raw-stream-data " + pdf);
}

std::string Dictionary(const std::string& dir, const std::string& pdf, const std::string& object) {
    return Output(dir, "qpdf --show-object=" + object + " " + pdf);
}

// The code points of UTF-8 text without blanks (ASCII white space and U+3000).
std::vector<uint32_t> Letters(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        i += n;
        if (cp == ' ' || cp == '\n' || cp == '\r' || cp == '\t' || cp == '\f' || cp == 0x3000) continue;
        out.push_back(cp);
    }
    return out;
}

// Levenshtein distance over the letters.
size_t Distance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::vector<std::string> SplitPages(const std::string& text) {
    std::vector<std::string> pages;
    std::string page;
    for (char c : text) {
        if (c == '\f') pages.push_back(page), page.clear();
        else page += c;
    }
    if (!page.empty()) pages.push_back(page);
    return pages;
}

TEST(SearchablePdf, KeepsEveryImageAndContentAndAddsTextWhereThePageShowsIt) {
    if (!HaveTools()) GTEST_SKIP() << "img2pdf, qpdf, Ghostscript, Poppler's tools, netpbm or ImageMagick are missing";
    const std::string dir = ScratchDir("pdf-searchable");
    // A Group 4 page, a JPEG page and the Group 4 page lying sideways, shown upright by /Rotate 90.
    ASSERT_TRUE(Shell("cd " + dir + " && MAGICK_THREAD_LIMIT=1 convert " + Sample("vertical.tif") +
                      " -quality 90 -density 400 vertical.jpg && img2pdf " + Sample("horizontal.tif") +
                      " vertical.jpg -o two.pdf && tifftopnm " + Sample("horizontal.tif") +
                      " 2>/dev/null | pamflip -r90 | pnmtotiff -g4 -xresolution 400 -yresolution 400 > side.tif && "
                      "img2pdf --rotation=90 side.tif -o side.pdf && qpdf --empty --pages two.pdf side.pdf -- in.pdf"));
    const std::string in = dir + "/in.pdf", out = dir + "/out.pdf";
    const ProgramRun run = RunZokocr({"--quiet", "-f", "txt,pdf", in, dir + "/out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Shell("qpdf --check " + out + " > /dev/null 2>&1")) << Output(dir, "qpdf --check " + out + " 2>&1; true");

    const std::vector<PageObjects> before = PagesOf(dir, in), after = PagesOf(dir, out);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(after.size(), 3u);
    for (size_t p = 0; p < before.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        ASSERT_EQ(before[p].images.size(), 1u);
        ASSERT_EQ(after[p].images.size(), 1u);
        EXPECT_EQ(RawStream(dir, out, after[p].images[0]), RawStream(dir, in, before[p].images[0]));
        // The image's dictionary as it was, but for its length's object number.
        const std::regex reference(R"(\d+ 0 R)");
        EXPECT_EQ(std::regex_replace(Dictionary(dir, out, after[p].images[0]), reference, "R"),
                  std::regex_replace(Dictionary(dir, in, before[p].images[0]), reference, "R"));
        // Its content: q, the page's own content as it was, then ours.
        ASSERT_EQ(before[p].contents.size(), 1u);
        ASSERT_EQ(after[p].contents.size(), 3u);
        EXPECT_EQ(RawStream(dir, out, after[p].contents[1]), RawStream(dir, in, before[p].contents[0]));
    }
    // Poppler finds our text on each page as it reads: the sideways page
    // as the upright one.
    const std::vector<std::string> ours = SplitPages(FileText(dir + "/out.txt"));
    ASSERT_EQ(ours.size(), 3u);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const std::vector<uint32_t> found =
            Letters(Output(dir, "pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " " + out + " -"));
        const std::vector<uint32_t> read = Letters(ours[static_cast<size_t>(p - 1)]);
        ASSERT_GT(read.size(), 100u);
        EXPECT_LE(Distance(found, read), read.size() / 50) << "pdftotext differs from our text by more than 2 %";
    }
    const std::string first = Output(dir, "pdftotext -bbox -f 1 -l 1 " + out + " - | grep '<word' | head -3");
    const std::string turned = Output(dir, "pdftotext -bbox -f 3 -l 3 " + out + " - | grep '<word' | head -3");
    EXPECT_EQ(turned, first) << "the sideways page's text lies where the upright page's does";
    // Made from the records, so the workers of --jobs make it too, byte for byte.
    const ProgramRun one = RunZokocr({"--quiet", "--jobs", "1", "-f", "pdf", in, dir + "/one"});
    const ProgramRun three = RunZokocr({"--quiet", "--jobs", "3", "-f", "pdf", in, dir + "/three"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(three.exitCode, 0) << three.err;
    EXPECT_EQ(FileText(dir + "/three.pdf"), FileText(dir + "/one.pdf"));
}

TEST(SearchablePdf, APageWithTextIsLeftAloneUnlessForceOcr) {
    if (!HaveTools()) GTEST_SKIP() << "img2pdf, qpdf, Ghostscript, Poppler's tools, netpbm or ImageMagick are missing";
    const std::string dir = ScratchDir("pdf-searchable-text");
    ASSERT_TRUE(Shell("printf '%%!PS\\n/Times-Roman findfont 28 scalefont setfont\\n"
                      "72 700 moveto (The quick brown fox jumps over the lazy dog.) show\\nshowpage\\n' > " + dir +
                      "/text.ps && ps2pdf " + dir + "/text.ps " + dir + "/text.pdf"));
    const std::string in = dir + "/text.pdf";
    const ProgramRun kept = RunZokocr({"-f", "pdf", in, dir + "/kept"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_NE(kept.err.find("text.pdf: the page has text already; the searchable PDF keeps it without ours "
                            "(--force-ocr adds it)"),
              std::string::npos)
        << kept.err;
    const std::string original = Output(dir, "pdftotext " + in + " -");
    EXPECT_EQ(Output(dir, "pdftotext " + dir + "/kept.pdf -"), original);
    EXPECT_EQ(PagesOf(dir, dir + "/kept.pdf")[0].contents.size(), 1u) << "no content added";

    const ProgramRun forced = RunZokocr({"--quiet", "--force-ocr", "-f", "pdf", in, dir + "/forced"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_TRUE(Shell("qpdf --check " + dir + "/forced.pdf > /dev/null 2>&1"));
    EXPECT_EQ(PagesOf(dir, dir + "/forced.pdf")[0].contents.size(), 3u) << "our layer added";
    const std::string both = Output(dir, "pdftotext " + dir + "/forced.pdf -");
    EXPECT_GT(both.size(), original.size()) << both;
}

}  // namespace
