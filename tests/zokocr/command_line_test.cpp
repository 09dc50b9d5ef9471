// zokocr's command lines and files against their exit codes and messages:
// usage errors, files that cannot be read, an engine that cannot start.
// Each message begins "zokocr: " and names the file (or directory) and the
// reason, with the status where there is one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/zokocr/program_run.h"

namespace {

constexpr int kUsage = 2;
constexpr int kUnreadable = 3;
constexpr int kEngine = 4;

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

struct LineCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> said;  // parts of the message
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, GivesTheExitCodeAndAMessageNamingTheReason) {
    const LineCase& c = GetParam();
    const ProgramRun run = RunZokocr(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.err.rfind("zokocr: ", 0), 0u) << run.err;
    for (const std::string& part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Usage, CommandLine,
    ::testing::Values(LineCase{"NoArguments", {}, kUsage, {"no IMAGE"}},
                      LineCase{"UnknownOption", {"--colour", Sample("horizontal.tif")}, kUsage, {"--colour"}},
                      LineCase{"BadDirection", {"--direction", "x", Sample("horizontal.tif")}, kUsage,
                               {"--direction", "'x'"}},
                      LineCase{"PageZero", {"--page", "0", Sample("horizontal.tif")}, kUsage, {"--page", "'0'"}},
                      LineCase{"PdfWithoutPath", {"--pdf=", Sample("horizontal.tif")}, kUsage, {"--pdf", "OUT"}},
                      LineCase{"PdfInTheBench", {"--bench", "--pdf", "out.pdf", Sample("horizontal.tif")}, kUsage,
                               {"--pdf", "--bench"}},
                      LineCase{"SecondImage", {Sample("horizontal.tif"), "out", "third"}, kUsage, {"one IMAGE"}}),
    [](const auto& info) { return std::string(info.param.name); });

// -h and -V are --help and --version: the same text on standard output and
// exit 0, whatever follows them.
TEST(HelpAndVersion, ShortFormsAsTheLongOnes) {
    const struct {
        const char* shortForm;
        const char* longForm;
        const char* begins;
    } forms[] = {{"-h", "--help", "usage: zokocr "}, {"-V", "--version", "zokocr "}};
    for (const auto& form : forms) {
        const ProgramRun shortRun = RunZokocr({form.shortForm, Sample("horizontal.tif")});
        const ProgramRun longRun = RunZokocr({form.longForm});
        EXPECT_EQ(shortRun.exitCode, 0) << form.shortForm << shortRun.err;
        EXPECT_EQ(longRun.exitCode, 0) << form.longForm << longRun.err;
        EXPECT_EQ(shortRun.out, longRun.out) << form.shortForm;
        EXPECT_EQ(shortRun.out.rfind(form.begins, 0), 0u) << shortRun.out;
        EXPECT_TRUE(shortRun.err.empty()) << shortRun.err;
    }
}

// Broken files, made in a scratch directory of this suite.
struct FileCase {
    const char* name;
    const char* file;  // in the scratch directory
    std::vector<std::string> said;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class BadFile : public ::testing::TestWithParam<FileCase> {
protected:
    static void SetUpTestSuite() {
        dir_ = ScratchDir("bad-files");
        const std::string tif = Sample("horizontal.tif"), png = Sample("horizontal.png");
        ASSERT_TRUE(Shell(": > " + dir_ + "/empty.tif"));
        ASSERT_TRUE(Shell("echo 'plain words' > " + dir_ + "/words.txt"));
        ASSERT_TRUE(Shell("head -c 300 " + tif + " > " + dir_ + "/short.tif"));
        ASSERT_TRUE(Shell("head -c 400 " + png + " > " + dir_ + "/short.png"));
        ASSERT_TRUE(Shell("mkdir -p " + dir_ + "/folder.tif"));
    }
    static std::string dir_;
};
std::string BadFile::dir_;

TEST_P(BadFile, CannotBeRead) {
    const FileCase& c = GetParam();
    const std::string path = dir_ + "/" + c.file;
    const ProgramRun run = RunZokocr({path});
    EXPECT_EQ(run.exitCode, kUnreadable) << run.err;
    EXPECT_EQ(run.err.rfind("zokocr: " + path + ": cannot be read: ", 0), 0u) << run.err;
    for (const std::string& part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFile,
    ::testing::Values(FileCase{"Missing", "absent.tif", {"No such file or directory"}},
                      FileCase{"Empty", "empty.tif", {"empty file"}},
                      FileCase{"Text", "words.txt", {"not an image file"}},
                      FileCase{"TruncatedTiff", "short.tif", {"the TIFF page is damaged", "CCITT Group 4"}},
                      FileCase{"TruncatedPng", "short.png", {"PNG"}},
                      FileCase{"Directory", "folder.tif", {"a directory, not an image file"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The front end reads BMP and JPEG files: the horizontal sample written as
// either by ImageMagick reads as the TIFF sample does (the lossless BMP gives
// exactly the TIFF's text), and a damaged one is refused with its reason.
TEST(BmpAndJpeg, ReadAsTheTiffSample) {
    const std::string dir = ScratchDir("bmp-jpeg");
    if (!Shell("convert " + Sample("horizontal.tif") + " -type bilevel " + dir + "/page.bmp") ||
        !Shell("convert " + Sample("horizontal.tif") + " -quality 95 " + dir + "/page.jpg"))
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const ProgramRun tiff = RunZokocr({Sample("horizontal.tif")});
    ASSERT_EQ(tiff.exitCode, 0) << tiff.err;
    const ProgramRun bmp = RunZokocr({dir + "/page.bmp"});
    EXPECT_EQ(bmp.exitCode, 0) << bmp.err;
    EXPECT_EQ(bmp.out, tiff.out);
    const ProgramRun jpeg = RunZokocr({dir + "/page.jpg"});
    EXPECT_EQ(jpeg.exitCode, 0) << jpeg.err;
    EXPECT_FALSE(jpeg.out.empty());
    ASSERT_TRUE(Shell("head -c 200 " + dir + "/page.jpg > " + dir + "/cut.jpg"));
    const ProgramRun cut = RunZokocr({dir + "/cut.jpg"});
    EXPECT_EQ(cut.exitCode, kUnreadable) << cut.err;
    EXPECT_NE(cut.err.find("cut.jpg: cannot be read: not a readable JPEG file"), std::string::npos)
        << cut.err;
}

// The PDF writer is a module the program loads only for --pdf: a copy of
// the program whose lib/ lacks it still reads the page and writes its
// text, and says that the PDF was not written and why (never a success).
TEST(PdfModule, AMissingModuleFailsThePdfAndNothingElse) {
    const std::string dir = ScratchDir("no-pdf-module");
    ASSERT_TRUE(Shell("mkdir -p " + dir + "/bin " + dir + "/lib && cp " + std::string(ZOKOCR_PROGRAM) + " " + dir +
                      "/bin/ && cp -P " + std::string(ZOK_TEST_LIB_DIR) + "/*.so* " + dir + "/lib/ && rm " + dir +
                      "/lib/libzokpdf.so"));
    const ProgramRun plain = RunProgramAt(dir + "/bin/zokocr", {Sample("horizontal.tif")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::string pdf = dir + "/page.pdf";
    const ProgramRun run = RunProgramAt(dir + "/bin/zokocr", {"--pdf", pdf, Sample("horizontal.tif")});
    EXPECT_EQ(run.exitCode, kUnreadable) << run.err;
    EXPECT_NE(run.err.find("page.pdf: the PDF is not written: the PDF module cannot be loaded"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, plain.out);
    EXPECT_TRUE(FileText(pdf).empty());
}

TEST(EngineStart, AnEngineDirectoryWithoutTheEngineCannotStart) {
    const std::string dir = ScratchDir("no-engine");
    const ProgramRun run = RunZokocr({"--engine", dir, Sample("horizontal.tif")});
    EXPECT_EQ(run.exitCode, kEngine);
    EXPECT_NE(run.err.find("zokocr: the engine cannot start (status 65539)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir), std::string::npos) << run.err;
}

TEST(EngineStart, AnEmptyDictionaryDirectoryCannotStartTheEngine) {
    const std::string dir = ScratchDir("no-dictionaries");
    const ProgramRun run = RunZokocr({"--dict", dir, Sample("horizontal.tif")});
    EXPECT_EQ(run.exitCode, kEngine);
    EXPECT_NE(run.err.find("zokocr: the engine cannot start (status 512)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir), std::string::npos) << run.err;
}

}  // namespace
