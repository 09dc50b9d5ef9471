// The orientation search with the real engine: rendered pages, horizontal
// and vertical in two designs, turned by netpbm's pamflip, are found
// upright again (pamflip -cw gives index 3, -r180 index 2, -ccw index 1,
// the upright page 0), and the page handed back equals the upright render.
// A crash inside a search leaves the engine reading as it did before.
#include <gtest/gtest.h>

#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "platform/basis/process/engine_const.h"
#include "tests/pagehub_page/rotation_tools.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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

// The codes and colours of the page's first text area, read to its end.
struct AreaReading {
    std::vector<uint16_t> codes;
    std::vector<int32_t> colours;
};

AreaReading ReadFirstArea(const BITMAPINFOHEADER* page) {
    AreaReading reading;
    ZOK_RECT whole{0, 0, static_cast<int16_t>(page->biWidth), static_cast<int16_t>(page->biHeight)};
    _ZOK_REGN* regions = nullptr;
    EXPECT_EQ(ZOKColorLayoutRecog(&whole, &regions), 0);
    const _ZOK_REGN* text = regions;
    while (text != nullptr && (text->rects == nullptr || (text->type != 0 && text->type != 1))) text = text->next;
    if (text != nullptr) {
        ZOK_RECT rect = text->rects[0];
        int cursor = 0;
        _ZOK_CandInf* chain = nullptr;
        int status = 0;
        do {
            chain = nullptr;  // the chains of the steps before the last stay the engine's
            status = ZOK2ColorPartCharRecog(1, &rect, text->type, &cursor, &chain);
        } while (status == 0 && cursor != -1);
        EXPECT_EQ(status, 0);
        for (const _ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
            reading.codes.push_back(c->nominee[0].code);
            reading.colours.push_back(c->color);
        }
        ZOKFreeCandInf(chain);
    }
    ZOKFreeRegionInf(regions);
    return reading;
}

int reportsSeen = 0;
// A host's progress callback that faults at its second report, when the
// engine is in the search's rotation mode.
__attribute__((no_sanitize("undefined"), noinline)) int ProgressThatFaults(int, int*) {
    if (++reportsSeen == 2) {
        volatile int* volatile target = nullptr;
        *target = 1;
    }
    return 0;
}

// The search comes back with the crash value, and the page's first area
// reads as it did before: the same codes in the same ink colours (which the
// engine hands over only outside its rotation mode), with the probe mode of
// the parameter object off.
TEST(OrientationRealEngine, ACrashInsideTheSearchLeavesTheEngineReadingAsBefore) {
    testkit::Bitmap upright;
    if (!rotationtest::RenderPage(kProse, false, kDpi, &upright)) GTEST_SKIP() << "no Japanese face is installed";
    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    DibBlock page = rotationtest::PageDib(upright, 24);
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    const AreaReading before = ReadFirstArea(page.header());
    ASSERT_GT(before.codes.size(), 10u);
    bool inked = false;
    for (int32_t colour : before.colours) inked = inked || colour != 0;
    ASSERT_TRUE(inked);

    int index = -2;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // the search's work blocks are lost with it
#endif
    EXPECT_EQ(ZOKColor_RotateImageAuto(&index, 0, &ProgressThatFaults, nullptr), 0x7FFFFFFF);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    EXPECT_EQ(reportsSeen, 2);
    EXPECT_EQ(g_pConst->probeMode, 0);
    const AreaReading after = ReadFirstArea(page.header());
    EXPECT_EQ(after.codes, before.codes);
    EXPECT_EQ(after.colours, before.colours);
    ZOKSetOriginalImage(nullptr, 0, 0);
}

}  // namespace
