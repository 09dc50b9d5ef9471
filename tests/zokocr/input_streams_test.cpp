// zokocr on input as it comes: standard input ("-") and a shell's pipe,
// cut JPEG and PNG files (ImageMagick's files cut by head: exit 3, the
// program's own message, the text of what was read still written), and a
// dictionary directory holding a pipe under a dictionary's name (refused
// at once instead of waiting for a writer).
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"

namespace {

constexpr int kUnreadable = 3;
constexpr int kEngine = 4;

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(StandardInput, ReadsAnyFormatFromAPipeOrARedirection) {
    const ProgramRun file = RunZokocr({"--quiet", Sample("horizontal.tif")});
    ASSERT_EQ(file.exitCode, 0) << file.err;
    const std::string dir = ScratchDir("stdin");
    // Through a pipe (not seekable): TIFF, then PNG redirected from a file.
    ASSERT_TRUE(Shell("cat '" + Sample("horizontal.tif") + "' | '" + ZOKOCR_PROGRAM + "' --quiet - > " + dir +
                      "/tif.txt"));
    EXPECT_EQ(FileText(dir + "/tif.txt"), file.out);
    const ProgramRun png = RunZokocr({"--quiet", Sample("horizontal.png")});
    ASSERT_TRUE(Shell("'" + std::string(ZOKOCR_PROGRAM) + "' --quiet --json - < '" + Sample("horizontal.png") +
                      "' > " + dir + "/png.json"));
    Json::Value doc;
    std::istringstream in(FileText(dir + "/png.json"));
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    EXPECT_EQ(doc["file"].asString(), "-");
    // A shell's process substitution names a pipe.
    ASSERT_TRUE(Shell("bash -c \"'" + std::string(ZOKOCR_PROGRAM) + "' --quiet <(cat '" + Sample("horizontal.tif") +
                      "')\" > " + dir + "/fd.txt"));
    EXPECT_EQ(FileText(dir + "/fd.txt"), file.out);
}

TEST(StandardInput, AnEmptyStreamIsNotAnImage) {
    const std::string dir = ScratchDir("stdin-empty");
    ASSERT_FALSE(Shell("'" + std::string(ZOKOCR_PROGRAM) + "' - < /dev/null 2> " + dir + "/err"));
    EXPECT_EQ(FileText(dir + "/err"), "zokocr: standard input: cannot be read: empty file, not an image file\n");
}

struct CutCase {
    const char* name;
    const char* file;   // made from the sample by ImageMagick
    const char* make;   // ImageMagick's options
    int keepPercent;    // of the file's bytes
    const char* said;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutFile : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutFile, GivesExitThreeWithTheTextOfWhatWasRead) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const CutCase& c = GetParam();
    const std::string dir = ScratchDir(std::string("cut-") + c.name);
    const std::string whole = dir + "/whole-" + c.file, cut = dir + "/" + c.file;
    ASSERT_TRUE(Shell("MAGICK_THREAD_LIMIT=1 convert '" + Sample("horizontal.tif") + "' " + c.make + " " + whole));
    ASSERT_TRUE(Shell("head -c $(( $(stat -c %s " + whole + ") * " + std::to_string(c.keepPercent) + " / 100 )) " +
                      whole + " > " + cut));
    const ProgramRun run = RunZokocr({"--quiet", cut});
    EXPECT_EQ(run.exitCode, kUnreadable) << run.err;
    EXPECT_EQ(run.err.rfind("zokocr: " + cut + ": " + c.said, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("the text of the part that could be read is written"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line only, no library's own: " << run.err;
    // The page's first line lies in the part that is there.
    EXPECT_EQ(FirstLine(run.out), FirstLine(FileText(Sample("horizontal.gt.txt")))) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutFile,
    ::testing::Values(CutCase{"Jpeg", "page.jpg", "-quality 90", 50, "the JPEG file is damaged (Premature end"},
                      CutCase{"ProgressiveJpeg", "page.jpg", "-quality 90 -interlace JPEG", 70,
                              "the JPEG file is damaged (Premature end"},
                      CutCase{"Png", "page.png", "-depth 8 -type Grayscale", 50, "the PNG file is damaged ("}),
    [](const auto& info) { return std::string(info.param.name); });

// Every dictionary of the test's directory, linked into a directory of
// its own where one name is a pipe.
class PipeDictionary : public ::testing::TestWithParam<const char*> {};

TEST_P(PipeDictionary, IsRefusedBeforeItIsOpened) {
    const char* dictionaries = std::getenv("ZOK_DICT_DIR");
    ASSERT_NE(dictionaries, nullptr);
    const std::string dir = ScratchDir(std::string("pipe-dic-") + GetParam());
    ASSERT_TRUE(Shell(std::string("ln -s '") + dictionaries + "'/* " + dir + "/ && rm -f " + dir + "/" + GetParam() +
                      " && mkfifo " + dir + "/" + GetParam()));
    const ProgramRun run = RunZokocr({"--dict", dir, Sample("horizontal.tif")});
    EXPECT_EQ(run.exitCode, kEngine);
    EXPECT_EQ(run.err, "zokocr: the engine cannot start: " + dir + "/" + GetParam() + " is not a regular file\n");
}

INSTANTIATE_TEST_SUITE_P(Names, PipeDictionary, ::testing::Values("jocr1.dic", "jocr4.dic", "jpost.dic"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.replace(name.find('.'), 1, "_");
                         });

TEST(PipeDictionary, ADictionaryPathThatIsNoDirectoryIsRefused) {
    const std::string dir = ScratchDir("pipe-dic-dir");
    ASSERT_TRUE(Shell("mkfifo " + dir + "/dic"));
    const ProgramRun run = RunZokocr({"--dict", dir + "/dic", Sample("horizontal.tif")});
    EXPECT_EQ(run.exitCode, kEngine);
    EXPECT_EQ(run.err, "zokocr: the engine cannot start: " + dir + "/dic is not a directory\n");
}

}  // namespace
