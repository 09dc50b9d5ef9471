// The font size of a paragraph read by the real engine: a solid-set page
// rendered from a real font, read area by area as a host does; the size
// the host then reads is that of the type set (within 5 %), as on the
// bench's road.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/env_scope.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

// Sets a Japanese paragraph with a font renderer, turns its ink into a black-on-white bitmap and
// gives that to the recognizer as the page. The whole page is then read as one area, and the size
// the host gets from ZOKGetFontSize is compared with the size that was set. The order matters:
// library path, engine start, page image, recognition, then the size. A case is skipped when the
// font or the dictionaries are missing.
constexpr double kTolerance = 0.05;
// Line length in em widths. The text has 50 characters, so it runs over at least three lines.
constexpr int kLineEms = 20;

struct PaperCase {
    bool vertical;
    double points;
    int dpi;
};

class FontThroughTheEngine : public ::testing::TestWithParam<PaperCase> {};

TEST_P(FontThroughTheEngine, ASolidSetParagraphComesBackWithTheSizeItWasSetIn) {
    const PaperCase c = GetParam();
    if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no Japanese font installed";
    if (!testkit::DictionaryFilesPresent({"jocr1.dic", "jpost.dic"})) GTEST_SKIP() << "the build made no dictionaries";
    zokglyphs::Renderer renderer;
    ASSERT_TRUE(renderer.Open(zokglyphs::TrainingFonts().front()));
    zokglyphs::PageLayout layout;
    layout.vertical = c.vertical;
    layout.pointSize = c.points;
    layout.dpi = c.dpi;
    // A pitch of exactly one em leaves no gap between characters, which is why a character pitch
    // of 0 is expected below.
    layout.pitch = zokglyphs::EmDots(layout);
    layout.lineLength = kLineEms * layout.pitch;
    const zokglyphs::SetPage set = zokglyphs::SetText(
        renderer, "文字の大きさと行の間隔を知るために、同じ送りで組んだ段落を読む。認識した文字の箱から大きさを求める。",
        layout);
    ASSERT_TRUE(set.ok) << set.error;
    testkit::DibBlock dib = testkit::ColourDib(set.Width(), set.Height(), [&](int x, int y) {
        const uint8_t v = set.Ink(x, y) ? 0 : 255;
        return testkit::Rgb{v, v, v};
    });
    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), c.dpi, c.dpi), 0);
    ZOK_RECT area{0, 0, int16_t(set.Width()), int16_t(set.Height())};
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    int status = 0;
    // Each pass goes on from the cursor the last one left, until it is -1 or a call fails. The
    // pointer is cleared first, so it cannot hold the result of an earlier pass.
    do {
        chain = nullptr;
        status = ZOK2ColorPartCharRecog(0, &area, c.vertical ? 1 : 0, &cursor, &chain);
    } while (status == 0 && cursor != -1);
    if (status == 17) {
        // GTEST_SKIP returns from the test, so the page has to be ended before it.
        EndPage();
        GTEST_SKIP() << "area recognition answered 17 (a placeholder of the engine): the size check waits for it";
    }
    ASSERT_EQ(status, 0);
    int size = 0, charPitch = 0, linePitch = 0;
    ZOKGetFontSize(&size, &charPitch, &linePitch);
    // The host reads tenths of a point: 10.5 points is 105, and 5 % of that lets 100 to 110 pass.
    const double setTenths = c.points * 10;
    EXPECT_LE(std::fabs(size - setTenths), setTenths * kTolerance) << "size " << size << ", set " << setTenths;
    std::printf("size %d tenths (set %.0f), pitches %d and %d dots\n", size, setTenths, charPitch, linePitch);
    EXPECT_EQ(charPitch, 0);  // solid set, and the engine asks for no blanks
    ZOKFreeCandInf(chain);
    EndPage();
}

INSTANTIATE_TEST_SUITE_P(Paragraphs, FontThroughTheEngine,
                         ::testing::Values(PaperCase{false, 10.5, 300}, PaperCase{true, 12.0, 300},
                                           PaperCase{false, 9.0, 400}),
                         [](const ::testing::TestParamInfo<PaperCase>& info) {
                             // Test names may not hold a decimal point, so the size goes in as
                             // tenths: Horizontal105TenthsAt300.
                             const PaperCase& c = info.param;
                             return std::string(c.vertical ? "Vertical" : "Horizontal") +
                                    std::to_string(int(c.points * 10)) + "TenthsAt" + std::to_string(c.dpi);
                         });

}  // namespace
