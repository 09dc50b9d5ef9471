// The orientation search with the real engine: rendered pages, horizontal
// and vertical in two designs, turned by netpbm's pamflip, are found
// upright again (pamflip -cw gives index 3, -r180 index 2, -ccw index 1,
// the upright page 0), and the page handed back equals the upright render.
#include <gtest/gtest.h>

#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "tests/pagehub_page/rotation_tools.h"

namespace {
using testkit::DibBlock;
constexpr int kDpi = 300;
constexpr const char* kProse =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で泣いていた事だけは記憶している。";

bool SameColours(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
    if (a->biWidth != b->biWidth || a->biHeight != b->biHeight || a->biBitCount != b->biBitCount) return false;
    for (int y = 0; y < a->biHeight; ++y) {
        for (int x = 0; x < a->biWidth; ++x) {
            basis::Bgr ca{}, cb{};
            if (!basis::GetDIBColour(a, x, y, &ca) || !basis::GetDIBColour(b, x, y, &cb)) return false;
            if (ca.red != cb.red || ca.green != cb.green || ca.blue != cb.blue) return false;
        }
    }
    return true;
}

// Two faces of different designs, when installed.
std::vector<zokglyphs::FontFace> TwoDesigns() {
    std::vector<zokglyphs::FontFace> faces;
    for (const zokglyphs::FontFace& f : zokglyphs::TrainingFonts()) {
        if (f.bold) continue;
        if (faces.empty() || (faces.size() == 1 && f.design != faces[0].design)) faces.push_back(f);
    }
    return faces;
}

TEST(OrientationRealEngine, TurnedPagesAreFoundUprightAgain) {
    if (!testkit::HaveProgram("pamflip")) GTEST_SKIP() << "pamflip is not installed";
    const std::vector<zokglyphs::FontFace> faces = TwoDesigns();
    if (faces.size() < 2) GTEST_SKIP() << "two Japanese designs are needed";
    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    const std::string dir = testkit::ScratchDir("orientation-real");
    const struct {
        const char* flip;
        int index;
    } turns[] = {{"", 0}, {"-cw", 3}, {"-r180", 2}, {"-ccw", 1}};
    for (size_t f = 0; f < faces.size(); ++f) {
        for (bool vertical : {false, true}) {
            testkit::Bitmap upright;
            ASSERT_TRUE(rotationtest::RenderPage(kProse, vertical, kDpi, &upright, &faces[f]));
            const std::string uprightPbm = dir + "/upright.pbm";
            ASSERT_TRUE(testkit::WritePbm(uprightPbm, upright));
            for (const auto& t : turns) {
                testkit::Bitmap turned;
                if (*t.flip == 0) {
                    turned = testkit::CopyOf(upright);
                } else {
                    const std::string out = dir + "/turned.pbm";
                    ASSERT_EQ(testkit::RunCommand("pamflip " + std::string(t.flip) + " " + uprightPbm + " > " + out), 0);
                    ASSERT_TRUE(testkit::ReadPbm(out, &turned));
                }
                // 24 bits for the first design only: the decision is the same.
                for (int bitCount : {1, 24}) {
                    if (bitCount == 24 && f != 0) continue;
                    SCOPED_TRACE(faces[f].family + (vertical ? " vertical " : " horizontal ") + t.flip + " " +
                                 std::to_string(bitCount) + " bits");
                    DibBlock page = rotationtest::PageDib(turned, bitCount);
                    DibBlock expected = rotationtest::PageDib(upright, bitCount);
                    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
                    int index = -2;
                    BITMAPINFOHEADER* out = nullptr;
                    ASSERT_EQ(ZOKColor_RotateImageAuto(&index, 1, nullptr, &out), 0);
                    EXPECT_EQ(index, t.index);
                    ASSERT_NE(out, nullptr);
                    EXPECT_TRUE(SameColours(out, expected.header()));
                    ZOKFreeImage(out);
                    ZOKSetOriginalImage(nullptr, 0, 0);
                }
            }
        }
    }
}

}  // namespace
