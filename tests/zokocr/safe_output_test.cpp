// zokocr's outputs are written safely: the command lines that cannot be
// honoured are usage errors (several outputs to standard output, an output
// that names the input), a full disk (a small tmpfs, filled), a full or
// closed standard output and a failed reading leave every old file as it
// was, no temporary file, and exit 3 with the path and the system's reason.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/zokocr/program_run.h"

namespace {

// Provokes the ways in which writing output can go wrong and checks the exit code, the message and
// what is left on disk. Most tests prepare a scratch directory and run zokocr on it, then compare
// old files with their earlier contents and, through Listing, the directory's exact names, so that
// a stray temporary file makes the test fail. The two tests of standard output go through Shell
// instead, because they need a redirection of their own. FullDisk adds a small mounted file system
// that has no room left.
constexpr int kUsage = 2;
constexpr int kWriteFailed = 3;
constexpr const char* kOld = "old contents\n";

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

// The names in a directory, one a line, sorted (hidden ones too).
std::string Listing(const std::string& dir) {
    // The list is written beside the directory, not in it, so it does not list itself and can
    // still be written when the directory is a full disk.
    const std::string list = dir + ".list";
    if (!Shell("ls -A '" + dir + "' | sort > '" + list + "'")) return "(ls failed)";
    return FileText(list);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    // A part of the message that standard error must contain.
    std::string said;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class OutputUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(OutputUsage, IsRefusedBeforeAnythingIsRead) {
    const ProgramRun run = RunZokocr(GetParam().args);
    EXPECT_EQ(run.exitCode, kUsage) << run.err;
    EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

// --pdf - counts as two outputs because the text also goes to standard output when no other place
// is named for it.
INSTANTIATE_TEST_SUITE_P(
    Lines, OutputUsage,
    ::testing::Values(
        UsageCase{"TwoFormatsToStandardOutput", {"-f", "txt,hocr", Sample("horizontal.tif")}, "only one output"},
        UsageCase{"TwoFormatsToDash", {"--format=tsv,json", Sample("horizontal.tif"), "-"}, "only one output"},
        UsageCase{"PdfAndTextToStandardOutput", {"--pdf", "-", Sample("horizontal.tif")}, "only one output"},
        UsageCase{"UnknownFormat", {"-f", "txt,doc", Sample("horizontal.tif"), "out"}, "'txt,doc' for -f"},
        UsageCase{"EmptyFormat", {"--format=", Sample("horizontal.tif"), "out"}, "--format"},
        UsageCase{"FormatInTheBench", {"--bench", "-f", "hocr", Sample("horizontal.tif")}, "--bench"},
        UsageCase{"UnknownShortOption", {"-x", Sample("horizontal.tif")}, "unknown option -x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputNamingTheInput, IsRefusedAndTheInputKept) {
    const std::string dir = ScratchDir("names-input");
    const std::string page = dir + "/p.tif";
    // The link has another name and ending than the page, so it can be recognised as the input
    // only by the file it leads to.
    ASSERT_TRUE(Shell("cp " + Sample("horizontal.tif") + " " + page + " && ln -s p.tif " + dir + "/link.pdf"));
    const std::string before = FileText(page);
    // The input is named in three ways: by its own path, through the link, and by a base name to
    // which the format adds .pdf, giving link.pdf.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--pdf", page, page, dir + "/out"},
          std::vector<std::string>{"--pdf", dir + "/link.pdf", page},
          std::vector<std::string>{"-f", "pdf", page, dir + "/link"}}) {
        const ProgramRun run = RunZokocr(args);
        EXPECT_EQ(run.exitCode, kUsage) << run.err;
        EXPECT_NE(run.err.find("is the input file"), std::string::npos) << run.err;
    }
    EXPECT_EQ(FileText(page), before);
    // The first command line also names a text output, which must not have been created either.
    EXPECT_EQ(Listing(dir), "link.pdf\np.tif\n");
}

TEST(FailedReading, LeavesTheOldOutputsAndNoTemporaryFile) {
    const std::string dir = ScratchDir("failed-reading");
    // The doubled backslash leaves the \n for the shell's printf to turn into a line end. The
    // input is a file of no bytes, so reading it fails.
    ASSERT_TRUE(Shell("printf '" + std::string("old contents\\n") + "' > " + dir + "/out.txt && cp " + dir +
                      "/out.txt " + dir + "/out.hocr && : > " + dir + "/empty.tif"));
    const ProgramRun run = RunZokocr({"-f", "txt,hocr", dir + "/empty.tif", dir + "/out"});
    // A failed reading gives the same exit code as a failed write.
    EXPECT_EQ(run.exitCode, kWriteFailed) << run.err;
    EXPECT_EQ(FileText(dir + "/out.txt"), kOld);
    EXPECT_EQ(FileText(dir + "/out.hocr"), kOld);
    EXPECT_EQ(Listing(dir), "empty.tif\nout.hocr\nout.txt\n");
}

TEST(StandardOutput, AFullDeviceIsAnErrorWithItsReason) {
    const std::string dir = ScratchDir("stdout-full");
    // The command ends with echo, so Shell returns true whatever zokocr does, and zokocr's own
    // exit code is read from the rc file.
    const std::string command = std::string(ZOKOCR_PROGRAM) + " --quiet " + Sample("horizontal.tif") +
                                " > /dev/full 2> " + dir + "/err; echo $? > " + dir + "/rc";
    ASSERT_TRUE(Shell(command));
    EXPECT_EQ(FileText(dir + "/rc"), "3\n");
    EXPECT_NE(FileText(dir + "/err").find("zokocr: standard output: cannot be written: No space left on device"),
              std::string::npos)
        << FileText(dir + "/err");
}

TEST(StandardOutput, AClosedPipeIsAnErrorNotASilentLoss) {
    const std::string dir = ScratchDir("stdout-pipe");
    // The reader is gone long before the page is read.
    const std::string command = "( " + std::string(ZOKOCR_PROGRAM) + " --quiet -f json " + Sample("horizontal.tif") +
                                " 2> " + dir + "/err; echo $? > " + dir + "/rc ) | true";
    ASSERT_TRUE(Shell(command));
    EXPECT_EQ(FileText(dir + "/rc"), "3\n");
    EXPECT_NE(FileText(dir + "/err").find("zokocr: standard output: cannot be written: Broken pipe"),
              std::string::npos)
        << FileText(dir + "/err");
}

// A tmpfs of a few pages, filled to its last block after the old outputs
// are put in it.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = ScratchDir("full-disk") + "/disk";
        if (!Shell("mkdir -p " + dir_ + " && mount -t tmpfs -o size=256k tmpfs " + dir_ + " 2>/dev/null"))
            GTEST_SKIP() << "a tmpfs cannot be mounted here (not allowed)";
        // Set straight after the mount, so that TearDown unmounts even if filling the disk fails,
        // and does nothing when the test was skipped.
        mounted_ = true;
        // dd stops with an error once the disk is full, which is the aim here; the closing true
        // keeps that from failing the set-up.
        ASSERT_TRUE(Shell("printf 'old contents\\n' > " + dir_ + "/out.txt && cp " + dir_ + "/out.txt " + dir_ +
                          "/out.pdf && (dd if=/dev/zero of=" + dir_ + "/fill bs=4096 2>/dev/null; true)"));
    }
    void TearDown() override {
        if (mounted_) Shell("umount " + dir_);
    }
    std::string dir_;
    bool mounted_ = false;
};

TEST_F(FullDisk, TextAndPdfExitThreeKeepTheOldFilesAndLeaveNoTemporary) {
    const ProgramRun run = RunZokocr({"--quiet", "-f", "txt,pdf", Sample("horizontal.tif"), dir_ + "/out"});
    EXPECT_EQ(run.exitCode, kWriteFailed) << run.err;
    EXPECT_NE(run.err.find(dir_ + "/out.txt: cannot be written: No space left on device"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(dir_ + "/out.pdf: "), std::string::npos) << run.err;
    // The first and last places of the reason differ only if it occurs at least twice, so one
    // output's failure must not hide the other's.
    EXPECT_NE(run.err.rfind("No space left on device"), run.err.find("No space left on device")) << run.err;
    EXPECT_EQ(FileText(dir_ + "/out.txt"), kOld);
    EXPECT_EQ(FileText(dir_ + "/out.pdf"), kOld);
    EXPECT_EQ(Listing(dir_), "fill\nout.pdf\nout.txt\n");
}

}  // namespace
