// zokocr on many pages and many files: a 12-page TIFF (the two samples six
// times over, joined by libtiff's tiffcp) read with --jobs 4 gives outputs
// and standard error byte for byte those of --jobs 1 in every text format;
// a worker that dies fails its page only (exit 5, the page named); several
// IMAGEs, given or listed in @FILE, go to --output-dir, a missing one is
// reported and the others read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"

namespace {

constexpr int kPages = 12;
constexpr int kRecognitionFailed = 5;
constexpr int kUnreadable = 3;

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

// DIR/twelve.tif; false without tiffcp.
bool MakeTwelvePages(const std::string& dir) {
    std::string pages;
    for (int i = 0; i < kPages / 2; ++i) pages += " " + Sample("horizontal.tif") + " " + Sample("vertical.tif");
    return Shell("tiffcp" + pages + " " + dir + "/twelve.tif");
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(Jobs, FourWorkersWriteWhatOneProcessWrites) {
    const std::string dir = ScratchDir("jobs");
    if (!MakeTwelvePages(dir)) GTEST_SKIP() << "libtiff's tiffcp is not installed";
    const ProgramRun one = RunZokocr({"--jobs", "1", "-f", "txt,json,hocr,alto,tsv", dir + "/twelve.tif", dir + "/one"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const ProgramRun four = RunZokocr({"--jobs", "4", "-f", "txt,json,hocr,alto,tsv", dir + "/twelve.tif", dir + "/four"});
    ASSERT_EQ(four.exitCode, 0) << four.err;
    for (const char* extension : {"txt", "json", "hocr", "xml", "tsv"}) {
        const std::string a = FileText(dir + "/one." + extension), b = FileText(dir + "/four." + extension);
        EXPECT_FALSE(a.empty()) << extension;
        EXPECT_TRUE(a == b) << extension << " differs";
    }
    EXPECT_EQ(four.err, one.err);
    EXPECT_EQ(Count(four.err, "twelve.tif: page "), static_cast<size_t>(kPages));
    // Standard output too, and the default number of workers.
    const ProgramRun stdoutOne = RunZokocr({"--quiet", "--jobs", "1", dir + "/twelve.tif"});
    const ProgramRun stdoutAll = RunZokocr({"--quiet", dir + "/twelve.tif"});
    EXPECT_EQ(stdoutAll.out, stdoutOne.out);
    EXPECT_EQ(Count(stdoutAll.out, "\f"), static_cast<size_t>(kPages));
}

TEST(Jobs, AWorkerThatDiesFailsItsPageOnly) {
    const std::string dir = ScratchDir("jobs-crash");
    if (!MakeTwelvePages(dir)) GTEST_SKIP() << "libtiff's tiffcp is not installed";
    const ProgramRun whole = RunZokocr({"--quiet", "--jobs", "1", dir + "/twelve.tif"});
    ASSERT_TRUE(Shell("ZOKOCR_TEST_WORKER_DIES_ON=5 '" + std::string(ZOKOCR_PROGRAM) + "' --quiet --jobs 3 " + dir +
                      "/twelve.tif > " + dir + "/out.txt 2> " + dir + "/err.txt; test $? -eq " +
                      std::to_string(kRecognitionFailed)));
    EXPECT_EQ(FileText(dir + "/err.txt"), "zokocr: " + dir + "/twelve.tif: page 5 of 12: the worker process reading "
                                          "it ended (signal 9); the page is not read\n");
    // Every page but the fifth, in order.
    std::vector<std::string> pages;
    const std::string all = whole.out;
    for (size_t start = 0, feed; (feed = all.find('\f', start)) != std::string::npos; start = feed + 1)
        pages.push_back(all.substr(start, feed + 1 - start));
    ASSERT_EQ(pages.size(), static_cast<size_t>(kPages));
    std::string expected;
    for (int i = 0; i < kPages; ++i)
        if (i != 4) expected += pages[static_cast<size_t>(i)];
    EXPECT_EQ(FileText(dir + "/out.txt"), expected);
}

TEST(ManyFiles, GoToTheOutputFolderFromTheLineOrAList) {
    const std::string dir = ScratchDir("many-files");
    ASSERT_TRUE(Shell("printf '%s\\n' '" + Sample("horizontal.tif") + "' '" + dir + "/absent.tif' '" +
                      Sample("vertical.tif") + "' > " + dir + "/list.txt"));
    const ProgramRun listed = RunZokocr({"--quiet", "-f", "txt,json", "--output-dir", dir + "/out", "@" + dir + "/list.txt"});
    EXPECT_EQ(listed.exitCode, kUnreadable);
    EXPECT_EQ(listed.err, "zokocr: " + dir + "/absent.tif: cannot be read: No such file or directory\n");
    EXPECT_EQ(FileText(dir + "/out/horizontal.txt"), RunZokocr({"--quiet", Sample("horizontal.tif")}).out);
    EXPECT_EQ(FileText(dir + "/out/vertical.txt"), RunZokocr({"--quiet", Sample("vertical.tif")}).out);
    EXPECT_FALSE(FileText(dir + "/out/vertical.json").empty());
    EXPECT_TRUE(FileText(dir + "/out/absent.txt").empty());

    const ProgramRun given = RunZokocr({"--quiet", "--output-dir", dir + "/given", Sample("horizontal.tif"),
                                        Sample("vertical.tif")});
    EXPECT_EQ(given.exitCode, 0) << given.err;
    EXPECT_EQ(FileText(dir + "/given/vertical.txt"), FileText(dir + "/out/vertical.txt"));

    const ProgramRun clash = RunZokocr({"--output-dir", dir + "/x", Sample("horizontal.tif"), Sample("horizontal.png")});
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_NE(clash.err.find("two IMAGEs would write " + dir + "/x/horizontal.*"), std::string::npos) << clash.err;
    const ProgramRun noFolder = RunZokocr({"@" + dir + "/list.txt"});
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_NE(noFolder.err.find("several IMAGEs need --output-dir DIR"), std::string::npos) << noFolder.err;
}

// The pages of several files share the workers: each file's outputs and
// standard error are those of --jobs 1, a bad file among them included.
TEST(ManyFiles, TheirPagesShareTheWorkersAndWriteWhatOneProcessWrites) {
    const std::string dir = ScratchDir("many-files-jobs");
    if (!MakeTwelvePages(dir)) GTEST_SKIP() << "libtiff's tiffcp is not installed";
    ASSERT_TRUE(Shell("printf 'junk' > " + dir + "/junk.tif"));
    const std::vector<std::string> files{Sample("horizontal.tif"), dir + "/junk.tif", dir + "/twelve.tif",
                                         Sample("vertical.tif")};
    auto run = [&](const std::string& jobs, const std::string& out) {
        std::vector<std::string> args{"--jobs", jobs, "-f", "txt,json,tsv", "--output-dir", dir + "/" + out};
        args.insert(args.end(), files.begin(), files.end());
        return RunZokocr(args);
    };
    const ProgramRun one = run("1", "one"), four = run("4", "four");
    EXPECT_EQ(one.exitCode, kUnreadable);
    EXPECT_EQ(four.exitCode, kUnreadable);
    EXPECT_EQ(four.err, one.err);
    EXPECT_NE(one.err.find("junk.tif: cannot be read"), std::string::npos) << one.err;
    for (const char* name : {"horizontal", "twelve", "vertical"})
        for (const char* ext : {".txt", ".json", ".tsv"}) {
            const std::string path = std::string("/") + name + ext;
            EXPECT_FALSE(FileText(dir + "/one" + path).empty()) << path;
            EXPECT_EQ(FileText(dir + "/four" + path), FileText(dir + "/one" + path)) << path;
        }
    EXPECT_EQ(Count(FileText(dir + "/four/twelve.txt"), "\f"), static_cast<size_t>(kPages));
}

// Pages that need larger paper kinds: one process starts its engine again
// on the first page that needs more than all before it, and so does the
// run with workers, each of which starts its own again.
TEST(Jobs, PaperKindRestartsAreToldAsOneProcessTellsThem) {
    if (!testkit::HaveProgram("convert") || !testkit::HaveProgram("tiffcp"))
        GTEST_SKIP() << "ImageMagick or libtiff's tiffcp is missing";
    const std::string dir = ScratchDir("jobs-paper");
    const std::string h = Sample("horizontal.tif"), v = Sample("vertical.tif");
    ASSERT_TRUE(Shell("cd " + dir + " && MAGICK_THREAD_LIMIT=1 convert " + h +
                      " -background white -extent 5200x5200 -compress Group4 big.tif && MAGICK_THREAD_LIMIT=1 convert " +
                      h + " -background white -extent 6500x6500 -compress Group4 bigger.tif && tiffcp " + h +
                      " big.tif " + v + " big.tif bigger.tif " + h + " big.tif mixed.tif"));
    const ProgramRun one = RunZokocr({"--jobs", "1", dir + "/mixed.tif"});
    const ProgramRun three = RunZokocr({"--jobs", "3", dir + "/mixed.tif"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(three.exitCode, 0) << three.err;
    EXPECT_EQ(three.out, one.out);
    EXPECT_EQ(three.err, one.err);
    EXPECT_EQ(Count(one.err, "the engine starts again with paper kind"), 2u) << one.err;
}

}  // namespace
