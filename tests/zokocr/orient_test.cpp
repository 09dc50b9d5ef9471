// zokocr --orient: a sample page turned by netpbm's pamflip reads as the
// upright page does; a page where the search finds nothing gives one
// warning and is read as it is; the help names the option.
#include <gtest/gtest.h>

#include <string>

#include "tests/zokocr/program_run.h"

namespace {
constexpr const char* kSampleDpi = "400";  // the samples' resolution

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

// Steps on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Orient, ATurnedPageReadsAsTheUprightPage) {
    // Checked one by one beforehand because a shell pipeline normally returns the status of its
    // last command, which would hide a missing tool earlier in it.
    for (const char* tool : {"tifftopnm", "pamflip", "pnmtotiff"}) {
        if (!Shell(std::string("command -v ") + tool + " > /dev/null")) GTEST_SKIP() << tool << " is not installed";
    }
    const std::string dir = ScratchDir("orient");
    const struct {
        const char* sample;
        // The quarter turn swaps the page's width and height; the half turn keeps them.
        const char* flip;
    } cases[] = {{"horizontal.tif", "-cw"}, {"vertical.tif", "-r180"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + " " + c.flip);
        const ProgramRun upright = RunZokocr({"--quiet", Sample(c.sample)});
        ASSERT_EQ(upright.exitCode, 0) << upright.err;
        const std::string turned = dir + "/turned.tif";
        ASSERT_TRUE(Shell("tifftopnm " + Sample(c.sample) + " 2>/dev/null | pamflip " + c.flip +
                          " | pnmtotiff -g4 > " + turned + " 2>/dev/null"));
        // The PNM format between the two TIFFs has no field for resolution, so the turned page
        // needs it given here; the upright run above does without.
        const ProgramRun oriented = RunZokocr({"--quiet", "--orient", "--dpi", kSampleDpi, turned});
        ASSERT_EQ(oriented.exitCode, 0) << oriented.err;
        EXPECT_EQ(oriented.out, upright.out);
        // The warning of a failed search gets past --quiet, as the blank page test below shows, so
        // an empty standard error also means that no such warning was given.
        EXPECT_EQ(oriented.err, "");
    }
}

TEST(Orient, ABlankPageGivesOneWarningAndIsReadAsItIs) {
    if (!Shell("command -v pbmmake > /dev/null && command -v pnmtotiff > /dev/null"))
        GTEST_SKIP() << "netpbm is not installed";
    const std::string dir = ScratchDir("orient-blank");
    const std::string blank = dir + "/blank.tif";
    ASSERT_TRUE(Shell("pbmmake -white 300 200 | pnmtotiff -g4 > " + blank + " 2>/dev/null"));
    // The run without --orient sets the expected exit code and text, so the test does not fix what
    // a blank page gives.
    const ProgramRun plain = RunZokocr({"--quiet", blank});
    const ProgramRun oriented = RunZokocr({"--quiet", "--orient", blank});
    EXPECT_EQ(Count(oriented.err, "the orientation was not found (status 256)"), 1u) << oriented.err;
    EXPECT_EQ(oriented.exitCode, plain.exitCode);
    EXPECT_EQ(oriented.out, plain.out);
}

TEST(Orient, TheHelpNamesTheOption) {
    const ProgramRun help = RunZokocr({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--orient"), std::string::npos) << help.out;
}

}  // namespace
