// A page set from a real Japanese font, handed to the front end as a 1-bit
// and as a 24-bit DIB, laid out and read through the real engine.
#include <gtest/gtest.h>

#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {
// An engine built without area recognition answers 17 (its placeholder).
constexpr int kAreaDone = -1;
constexpr const char* kText = "日本語の文字を読む";

testkit::Bitmap BitmapOf(const zokglyphs::SetPage& page) {
    testkit::Bitmap bitmap(page.Width(), page.Height());
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) bitmap.Set(x, y, page.Ink(x, y));
    return bitmap;
}

class EndToEnd : public ::testing::TestWithParam<int> {};

TEST_P(EndToEnd, OneHorizontalTextRegionAndTheEnginesStatusForIt) {
    if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no Japanese font installed";
    zokglyphs::Renderer renderer;
    ASSERT_TRUE(renderer.Open(zokglyphs::TrainingFonts()[0]));
    zokglyphs::PageLayout layout;
    layout.dpi = 300;
    layout.pointSize = 12;
    const zokglyphs::SetPage set = zokglyphs::SetText(renderer, kText, layout);
    ASSERT_TRUE(set.ok) << set.error;
    const testkit::Bitmap bits = BitmapOf(set);
    testkit::DibBlock dib = GetParam() == 1 ? testkit::OneBitDib(bits)
                                            : testkit::ColourDibOf(bits, testkit::Rgb{20, 20, 60}, testkit::Rgb{250, 245, 235});

    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    ASSERT_EQ(ZOKInitJPostProc(), 0);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    _ZOK_REGN* regions = nullptr;
    ZOK_RECT whole{0, 0, static_cast<int16_t>(set.Width()), static_cast<int16_t>(set.Height())};
    const int layoutStatus = ZOKColorLayoutRecog(&whole, &regions);
    ASSERT_EQ(layoutStatus, 0);
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions->next, nullptr);
    EXPECT_EQ(regions->type, 0);
    ASSERT_FALSE(set.lines.empty());
    const zokglyphs::PageBox& line = set.lines[0].ink;
    const ZOK_RECT& bound = *regions->bound;
    EXPECT_LE(bound.x, line.x1);
    EXPECT_LE(bound.y, line.y1);
    EXPECT_GE(bound.x + bound.width - 1, line.x2);
    EXPECT_GE(bound.y + bound.height - 1, line.y2);

    // The area is read step by step; the chains of the steps before the
    // last stay the engine's, the last one is the area's whole chain.
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    int status = 0;
    ZOK_RECT area = *regions->bound;
    do {
        chain = nullptr;
        status = ZOK2ColorPartCharRecog(0, &area, 0, &cursor, &chain);
    } while (status == 0 && cursor != kAreaDone);
    ZOKFreeRegionInf(regions);
    if (status != 0) ZOKFreeCandInf(chain);
    ASSERT_EQ(status, 0);
    std::u32string expected;
    ASSERT_TRUE(zokglyphs::DecodeUtf8(kText, &expected));
    int read = 0, right = 0;
    for (_ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
        if (c->nominee[0].code == kLineEndCode) continue;
        if (read < static_cast<int>(expected.size()) && zokglyphs::SjisToUnicode(c->nominee[0].code) == expected[read]) ++right;
        ++read;
    }
    EXPECT_GE(right * 10, static_cast<int>(expected.size()) * 7) << "fewer than 70% of the characters read";
    ZOKFreeCandInf(chain);
    EndPage();
}

INSTANTIATE_TEST_SUITE_P(Pages, EndToEnd, ::testing::Values(1, 24));
}  // namespace
