// zokocr's own phase clock (ZOKOCR_TIMINGS=1): a line per page and one of
// the sums on standard error, seven non-negative seconds each, and the
// same output as without it; nothing when the variable is not 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/zokocr/program_run.h"

namespace {

// Runs zokocr as a child process twice per case, first with ZOKOCR_TIMINGS unset and then with it
// set to 1, and compares the two runs. TimingsEnv holds the variable for one scope, so RunZokocr
// has to be called while the guard is alive for the child to inherit it. TimingLines then picks
// the tagged records out of standard error, and the test checks their shape and adds up their
// figures.
std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

// The timing lines of standard error, split at tabs.
std::vector<std::vector<std::string>> TimingLines(const std::string& err) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string f; std::getline(cells, f, '\t');) fields.push_back(f);
        if (!fields.empty() && fields[0] == "zokocr-timings") lines.push_back(fields);
    }
    return lines;
}

// The destructor unsets the variable instead of putting back an earlier value, so the guards are
// used one after another and not nested.
class TimingsEnv {
public:
    explicit TimingsEnv(const char* value) {
        if (value) setenv("ZOKOCR_TIMINGS", value, 1);
        else unsetenv("ZOKOCR_TIMINGS");
    }
    ~TimingsEnv() { unsetenv("ZOKOCR_TIMINGS"); }
};

struct Case {
    const char* name;
    std::vector<std::string> args;
    size_t pageLines;  // besides the line of the sums
};

class PhaseTimes : public ::testing::TestWithParam<Case> {};

TEST_P(PhaseTimes, APageLineEachAndTheSumsWithTheSameOutput) {
    ProgramRun plain;
    {
        TimingsEnv off(nullptr);
        plain = RunZokocr(GetParam().args);
    }
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(TimingLines(plain.err).empty());
    ProgramRun timed;
    {
        TimingsEnv on("1");
        timed = RunZokocr(GetParam().args);
    }
    ASSERT_EQ(timed.exitCode, 0) << timed.err;
    if (GetParam().args[0] != "--bench") {
        EXPECT_EQ(timed.out, plain.out);  // the bench's own seconds differ
    }
    const auto lines = TimingLines(timed.err);
    // A bench of two pages therefore gives three lines.
    ASSERT_EQ(lines.size(), GetParam().pageLines + 1) << timed.err;
    std::vector<double> sums(7, 0.0);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The fields are the tag, one that is not checked here, the page number or "all", and the
        // seven seconds at indexes 3 to 9.
        ASSERT_EQ(lines[i].size(), 10u) << timed.err;
        const bool last = i + 1 == lines.size();
        // The bench's two files have one page each, so both of its page lines carry the number 1.
        EXPECT_EQ(lines[i][2], last ? "all" : std::to_string(1)) << timed.err;
        for (size_t k = 0; k < 7; ++k) {
            const double seconds = std::stod(lines[i][3 + k]);
            EXPECT_GE(seconds, 0.0);
            if (!last) {
                sums[k] += seconds;
            } else {
                // The last line is compared once the page lines are all added up. It may exceed
                // their sum, but may fall short by no more than a millisecond.
                EXPECT_GE(seconds + 1e-3, sums[k]) << "phase " << k;
            }
        }
    }
    // Field 7 is phase 4, counted from 0.
    EXPECT_GT(std::stod(lines.back()[7]), 0.0);  // recognition took time
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PhaseTimes,
    ::testing::Values(Case{"Text", {Sample("horizontal.tif")}, 1},
                      Case{"Json", {"--json", Sample("vertical.tif")}, 1},
                      Case{"BenchOfTwo", {"--bench", Sample("horizontal.tif"), Sample("horizontal.png")}, 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PhaseTimesOff, AnyOtherValueKeepsThemOff) {
    TimingsEnv other("yes");
    const ProgramRun run = RunZokocr({Sample("horizontal.tif")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(TimingLines(run.err).empty());
}

}  // namespace
