// Pages as real documents have them, set in a real Japanese font at 300
// and 200 dpi by the layout bench's page composer and read by the whole
// layout call: a running head and page number over a title in a heavy face,
// a footer, a drawing with its caption at the top of a column, a screen
// shot, a code block, a list, three columns, a boxed note. Against the
// page's own truth: no line lost, no paragraph read out of order (figures
// and tables take their place in the order), no glyph in two text regions,
// and no figure read as text.
#include <gtest/gtest.h>

#include <string>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "tests/layout/layout_fixture.h"
#include "tools/glyphs/glyphs.h"
#include "tools/layout_bench/bench_pages.h"
#include "tools/layout_bench/bench_score.h"

namespace {
using layoutbench::PageKind;

struct DocumentPage {
    PageKind kind;
    int dpi;
};

class DocumentPages : public ::testing::TestWithParam<DocumentPage> {};

TEST_P(DocumentPages, ReadInOrderWithNothingLost) {
    layouttest::PageSettingsGuard guard;
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty()) GTEST_SKIP() << "no Japanese font installed";
    const DocumentPage& c = GetParam();
    const layoutbench::BenchPage page = layoutbench::MakePage(fonts[0], c.kind, c.dpi);
    ASSERT_GT(page.page.width(), 0) << page.error;
    ZOK2LayoutSetResolution(c.dpi);
    ZOKSetLayoutMode(0);
    ZOKSetReverseMode(1);
    ZOK_RECT whole{0, 0, static_cast<int16_t>(page.page.width()), static_cast<int16_t>(page.page.height())};
    _ZOK_REGN* tree = nullptr;
    ASSERT_EQ(ZOK2LayoutRecog(&page.page.image(), &whole, &tree), 0);
    std::vector<std::string> why;
    const layoutbench::Score s = layoutbench::ScorePage(page, tree, 0, &why);
    ZOK2FreeRegionInf(tree);
    std::string all;
    for (const std::string& w : why) all += w + "\n";
    EXPECT_EQ(s.linesLost, 0) << all;
    EXPECT_EQ(s.orderErrors, 0) << all;
    EXPECT_EQ(s.overlaps, 0) << all;
    EXPECT_EQ(s.figuresAsText, 0) << all;
}

std::string Name(const ::testing::TestParamInfo<DocumentPage>& info) {
    std::string name = layoutbench::PageKindName(info.param.kind);
    for (char& ch : name)
        if (ch < 'a' || ch > 'z') ch = 'n';
    return name + std::to_string(info.param.dpi);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentPages,
                         ::testing::Values(DocumentPage{PageKind::kRunningHead, 300},
                                           DocumentPage{PageKind::kFooter, 300},
                                           DocumentPage{PageKind::kFooter, 200},
                                           DocumentPage{PageKind::kFigureTop, 300},
                                           DocumentPage{PageKind::kFigureTop, 200},
                                           DocumentPage{PageKind::kScreenshot, 300},
                                           DocumentPage{PageKind::kScreenshot, 200},
                                           DocumentPage{PageKind::kCode, 300}, DocumentPage{PageKind::kList, 200},
                                           DocumentPage{PageKind::kThreeColumns, 300},
                                           DocumentPage{PageKind::kBoxedNote, 300},
                                           DocumentPage{PageKind::kBoxedNote, 200}),
                         Name);
}  // namespace
