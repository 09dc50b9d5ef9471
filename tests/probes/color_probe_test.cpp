// The colour-filter probes on rendered pages: a paragraph set in a real
// font with a figure block that ImageMagick draws below it. The rectangle
// probe must answer with the paragraph (its rectangle holding every glyph,
// its direction, a usable weight and its count), never with the figure or
// a text region under 30 dots a side, and with 1 on a page without text;
// the class word is all classes afterwards. The weight probe finds an
// eroded version (ImageMagick) unusable against the first probe's count and
// weighs the clean version below a degraded one. Both probes hold their
// settings for the whole probe: a recording entry of the area driver's
// call table sees them at the end of every area, and the host's values are
// back after each probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "kanji/imagelib/image/image_records.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/probes/color_filter.h"
#include "kanji/probes/recog_weights.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/images/part_image.h"
#include "tests/charseg/engine_suite.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/page_degrade.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

using testkit::Bitmap;

constexpr int kDpi = 300;
constexpr const char* kParagraph =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。";
constexpr int kFigureDots = 420;
// Grey edges before the threshold. A crisp rendering reads with a mean
// first distance below the weight's lowest usable mean (500); the grey
// edges of a scanned colour page lift it above.
constexpr const char* kGreyBlur = "0x1";  // side of the figure block below the paragraph

struct ProbePage {
    Bitmap page;
    std::vector<zokglyphs::PageBox> glyphs;
};

// Made (and emptied) once per test, one per test: ctest runs the tests of
// this program side by side.
const std::string& Scratch() {
    static std::string dir, owner;
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (owner != test) {
        dir = testkit::ScratchDir("probes_color_" + test);
        owner = test;
    }
    return dir;
}

// The paragraph, and below it (when asked) a figure block drawn by convert:
// a black square with a white disc and a black bar in it. The page is then
// blurred to grey and thresholded, as a binarised colour page comes.
bool MakePage(bool vertical, double points, const char* text, bool figure, const std::string& name, ProbePage* out) {
    const auto faces = zokglyphs::FontsOf({"ipa-mincho"});
    zokglyphs::Renderer renderer;
    if (faces.empty() || !renderer.Open(faces.front())) return false;
    zokglyphs::PageLayout layout;
    layout.vertical = vertical;
    layout.pointSize = points;
    layout.dpi = kDpi;
    layout.lineLength = 20 * zokglyphs::EmDots(layout);
    zokglyphs::SetPage set = zokglyphs::SetText(renderer, text, layout);
    if (!set.ok) return false;
    out->glyphs.clear();
    for (const auto& g : set.glyphs) out->glyphs.push_back(g.box);
    const std::string plain = Scratch() + "/" + name + "_text.pbm", made = Scratch() + "/" + name + ".pbm";
    if (!set.WritePbm(plain)) return false;
    std::ostringstream cmd;
    cmd << "convert '" << plain << "' -background white -gravity northwest";
    if (figure) {
        const int w = std::max(set.Width(), kFigureDots + 200), h = set.Height() + kFigureDots + 200;
        const int x = 100, y = set.Height() + 100;
        cmd << " -extent " << w << "x" << h << " -fill black -draw 'rectangle " << x << "," << y << " "
            << x + kFigureDots << "," << y + kFigureDots << "' -fill white -draw 'circle " << x + kFigureDots / 2
            << "," << y + kFigureDots / 2 << " " << x + kFigureDots / 2 << "," << y + 40 << "' -fill black -draw 'rectangle "
            << x + 60 << "," << y + kFigureDots / 2 - 15 << " " << x + kFigureDots - 60 << ","
            << y + kFigureDots / 2 + 15 << "'";
    }
    cmd << " -blur " << kGreyBlur << " -threshold 50% 'pbm:" << made << "' 2>/dev/null";
    return testkit::RunCommand(cmd.str()) == 0 && testkit::ReadPbm(made, &out->page);
}

// The glyph boxes are those of the crisp rendering; the blur and threshold
// may take an edge dot off (or add one).
constexpr int kBlurSlackDots = 2;
bool Contains(const ZOK_RECT& r, const zokglyphs::PageBox& b) {
    return b.x1 + kBlurSlackDots >= r.x && b.y1 + kBlurSlackDots >= r.y && b.x2 - kBlurSlackDots < r.x + r.width &&
           b.y2 - kBlurSlackDots < r.y + r.height;
}

// Records the parameter object at the end of every area (the first pass
// that the area end runs on the finished chain).
struct Seen {
    int postProcMode, segVariant, probeMode;
};
std::vector<Seen> seen;
CsPostProcessorFn realPostProcessor = nullptr;
int RecordingPostProcessor(int direction, _ZOK_CandInf* chain) {
    seen.push_back({g_pConst->postProcMode, g_pConst->segVariant, g_pConst->probeMode});
    return realPostProcessor(direction, chain);
}

class ColorProbes : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
        ZOK2LayoutSetResolution(kDpi);
    }
    void TearDown() override { CsResetCallTable(); }
};

TEST_F(ColorProbes, TheParagraphIsFoundAndScored) {
    if (IsSkipped() || HasFatalFailure()) return;
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        ProbePage p;
        ASSERT_TRUE(MakePage(vertical, 10.5, kParagraph, true, vertical ? "para_v" : "para_h", &p));
        ZOK2SetCharClass0(0x0100);  // the host's own class, which the probe replaces
        ZOK_RECT rect{};
        int16_t type = -1;
        int weight = -1, count = -1;
        ASSERT_EQ(ZOK2GetColorFilterRect(&p.page.image(), &rect, &type, &weight, &count), 0);
        EXPECT_EQ(type, vertical ? 1 : 0);
        for (const auto& g : p.glyphs)
            EXPECT_TRUE(Contains(rect, g)) << g.x1 << "," << g.y1 << "-" << g.x2 << "," << g.y2 << " in " << rect.x << ","
                                           << rect.y << " " << rect.width << "x" << rect.height;
        EXPECT_LT(rect.y + rect.height, p.page.height() - kFigureDots - 100)  // not the figure
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << " of " << p.page.width() << "x"
            << p.page.height();
        EXPECT_GE(3 * count, 2 * static_cast<int>(p.glyphs.size()));
        EXPECT_GE(weight, 500);
        EXPECT_LT(weight, kUnusableWeight);
        EXPECT_EQ(static_cast<uint16_t>(ZOKCharClass), kProbeClassWord);
    }
}

TEST_F(ColorProbes, NoTextOrOnlySmallTextGivesOne) {
    if (IsSkipped() || HasFatalFailure()) return;
    ProbePage figureOnly;
    ASSERT_TRUE(MakePage(false, 10.5, "　", true, "figure_only", &figureOnly));
    ProbePage small;  // one short line in 6 pt: its region is under 30 dots high
    ASSERT_TRUE(MakePage(false, 6, "吾輩は猫である名前はまだ無い", false, "small", &small));
    Bitmap blank(800, 600);
    for (Bitmap* page : {&figureOnly.page, &small.page, &blank}) {
        ZOK_RECT rect{1, 2, 3, 4};
        int16_t type = 7;
        int weight = 5, count = 6;
        EXPECT_EQ(ZOK2GetColorFilterRect(&page->image(), &rect, &type, &weight, &count), 1) << page->width();
        EXPECT_EQ(rect.x, 1);
        EXPECT_EQ(type, 7);
        EXPECT_EQ(count, 6);
    }
}

TEST_F(ColorProbes, TheWeightProbeRanksVersions) {
    if (IsSkipped() || HasFatalFailure()) return;
    ProbePage p;
    ASSERT_TRUE(MakePage(false, 10.5, kParagraph, false, "versions", &p));
    ZOK_RECT rect{};
    int16_t type = -1;
    int weight = 0, count = 0;
    ASSERT_EQ(ZOK2GetColorFilterRect(&p.page.image(), &rect, &type, &weight, &count), 0);

    const std::string clean = Scratch() + "/versions.pbm";
    auto weightOf = [&](const testkit::Degradation& d, const std::string& name) {
        const std::string made = Scratch() + "/versions_" + name + ".pbm";
        Bitmap version;
        EXPECT_TRUE(testkit::DegradePbm(clean, made, d) && testkit::ReadPbm(made, &version)) << name;
        ZOK_IMAGE area{};
        EXPECT_EQ(ZOKGetPartImage(&area, &version.image(), &rect, 0, nullptr), 0);
        Bitmap cut = Bitmap::Adopt(area);
        int w = -1;
        EXPECT_EQ(ZOK2CalcFilterWeight(&cut.image(), type, count, &w), 0) << name;
        return w;
    };
    testkit::Degradation none, eroded, degraded;
    eroded.shrink = 3;
    degraded.grow = 1;
    degraded.specks = 2.0;
    const int cleanWeight = weightOf(none, "clean");
    EXPECT_EQ(weightOf(eroded, "eroded"), kUnusableWeight);
    const int degradedWeight = weightOf(degraded, "degraded");
    EXPECT_LT(cleanWeight, degradedWeight);
}

TEST_F(ColorProbes, SettingsHoldForTheWholeProbeAndComeBack) {
    if (IsSkipped() || HasFatalFailure()) return;
    ProbePage p;
    ASSERT_TRUE(MakePage(false, 10.5, kParagraph, true, "settings", &p));
    realPostProcessor = csCalls.postProcessor;
    csCalls.postProcessor = RecordingPostProcessor;
    const ZOKConstFields host = *g_pConst;
    const int snapshots = g_pConst->SavedCount();
    g_pConst->postProcMode = 2;
    g_pConst->probeMode = 0;
    g_pConst->segVariant = 1;

    auto expectHostBack = [&](const char* way) {
        EXPECT_EQ(g_pConst->postProcMode, 2) << way;
        EXPECT_EQ(g_pConst->probeMode, 0) << way;
        EXPECT_EQ(g_pConst->segVariant, 1) << way;
        EXPECT_EQ(g_pConst->SavedCount(), snapshots) << way;
    };
    auto expectProbeSeen = [&](const char* way) {
        EXPECT_FALSE(seen.empty()) << way;
        for (const Seen& s : seen) {
            EXPECT_EQ(s.postProcMode, 0) << way;
            EXPECT_EQ(s.segVariant, 0) << way;
            EXPECT_EQ(s.probeMode, 1) << way;
        }
        seen.clear();
    };

    ZOK_RECT rect{};
    int16_t type = -1;
    int weight = 0, count = 0;
    seen.clear();
    ASSERT_EQ(ZOK2GetColorFilterRect(&p.page.image(), &rect, &type, &weight, &count), 0);
    expectProbeSeen("rectangle probe");
    expectHostBack("rectangle probe");

    ZOK_IMAGE area{};
    ASSERT_EQ(ZOKGetPartImage(&area, &p.page.image(), &rect, 0, nullptr), 0);
    Bitmap cut = Bitmap::Adopt(area);
    int w = 0;
    ASSERT_EQ(ZOK2CalcFilterWeight(&cut.image(), type, count, &w), 0);
    expectProbeSeen("weight probe");
    expectHostBack("weight probe");

    // Ways out through failures: layout, then area recognition, short of memory.
    for (int n : {1, 3, 40, 400}) {
        ZOKBasisFailAllocation(n);
        ZOK2GetColorFilterRect(&p.page.image(), &rect, &type, &weight, &count);
        ZOKBasisFailAllocation(n);
        ZOK2CalcFilterWeight(&cut.image(), type, count, &w);
        ZOKBasisFailAllocation(0);
        expectHostBack(("allocation " + std::to_string(n)).c_str());
    }
    seen.clear();
    static_cast<ZOKConstFields&>(*g_pConst) = host;
}

TEST_F(ColorProbes, NullArgumentsGiveTwo) {
    if (IsSkipped() || HasFatalFailure()) return;
    Bitmap page(64, 64);
    ZOK_RECT rect{};
    int16_t type = 0;
    int weight = 0, count = 0;
    EXPECT_EQ(ZOK2GetColorFilterRect(nullptr, &rect, &type, &weight, &count), 2);
    EXPECT_EQ(ZOK2GetColorFilterRect(&page.image(), nullptr, &type, &weight, &count), 2);
    EXPECT_EQ(ZOK2GetColorFilterRect(&page.image(), &rect, nullptr, &weight, &count), 2);
    EXPECT_EQ(ZOK2GetColorFilterRect(&page.image(), &rect, &type, nullptr, &count), 2);
    EXPECT_EQ(ZOK2GetColorFilterRect(&page.image(), &rect, &type, &weight, nullptr), 2);
    EXPECT_EQ(ZOK2CalcFilterWeight(nullptr, 0, 10, &weight), 2);
    EXPECT_EQ(ZOK2CalcFilterWeight(&page.image(), 0, 10, nullptr), 2);
}

}  // namespace
