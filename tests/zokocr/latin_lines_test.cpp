// zokocr on lines of ordinary English words set in Latin typefaces (a
// Times-like face and Latin Modern, as technical documents set their Latin
// text): whatever the letters are read as, the correction pass writes no
// web address into them.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "tests/zokocr/program_run.h"

namespace {

constexpr const char* kText =
    "TrueType, OpenType, Unicode\n"
    "LOGNAME, HOME, SHELL\n"
    "The name of the machine is expected to be valid.\n";

struct LatinFace {
    const char* name;
    const char* path;
};

const LatinFace kFaces[] = {
    {"TimesLike", "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf"},
    {"LatinModern", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf"},
};

void PrintTo(const LatinFace& face, std::ostream* os) { *os << face.name; }

class LatinLines : public ::testing::TestWithParam<LatinFace> {};

TEST_P(LatinLines, GetNoWebAddressWrittenIntoThem) {
    const LatinFace& face = GetParam();
    if (!std::ifstream(face.path)) GTEST_SKIP() << face.path << " is not installed";
    const std::string dir = ScratchDir(std::string("latin-lines-") + face.name);
    const std::string text = dir + "/text.txt";
    std::ofstream(text, std::ios::binary) << kText;
    ASSERT_TRUE(Shell(std::string(ZOK_RENDER_PAGE) + " --text '" + text + "' --font '" + face.path +
                      "' --dpi 300 --out '" + dir + "/page'"));
    const ProgramRun run = RunZokocr({dir + "/page.tif"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* piece : {"http", "www", ".jp", ".com"})
        EXPECT_EQ(run.out.find(piece), std::string::npos) << piece << " in\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(Faces, LatinLines, ::testing::ValuesIn(kFaces),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
