// Italic recognition: the judgement on words rendered upright and slanted
// with ImageMagick, the mapping of boxes back onto the slanted image, and
// the choice of runs by the italic-run pass on small chains.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/reread/italic_image.h"
#include "kanji/charseg/reread/italic_recog.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/westrec_binding.h"
#include "kanji/japanese/latin_runs.h"
#include "platform/basis/process/engine_const.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/westrec/westrec_fixture.h"
#include "tools/glyphs/page_setter.h"

using namespace westrectest;

namespace {

// Checks the italic code at three levels: the judgement of a whole word image, the mapping of
// records from a straightened work image back to the slanted one, and the pass that picks runs of
// records to read again. Judge compares an image with a copy sheared left. The run tests work
// through engine globals (cancel callback, italicPass, italicRunGuard), which TearDown puts back,
// and count callback polls to learn how many runs were read.
constexpr uint16_t kSlash = 0x815E;
// The same fifth that Judge takes out with height * 20 / 100, so a word slanted here comes out
// about upright there.
constexpr double kShearDegrees = 11.31;  // atan(0.2): the top moves right by a fifth of the height

// Steps 1-4 of ZOKItalicCharRecog on one image.
int Judge(const ZOK_IMAGE& image) {
    // Rounds down: a height of 48 gives 9, and a height of 4 gives 0, which leaves the copy
    // unsheared.
    const int shear = image.height * 20 / 100;
    // Padding goes in whole bytes, rounded up to cover the largest row shift: 9 dots need 2 bytes,
    // 16 dots.
    ZOK_IMAGE* work = PadImageLeft(&image, (shear + 7) / 8);
    ShearRowsLeft(work, shear);
    const int italic = IsItalic(&image, work);
    FreeBitImage(work);
    return italic;
}

// The process id keeps test programs running side by side from overwriting each other's files.
std::string TempPath(const std::string& name) {
    return std::string(ZOK_TEST_BINARY_DIR) + "/italic_" + std::to_string(getpid()) + "_" + name;
}

// The word set in the face, trimmed to its ink; slanted by ImageMagick's shear when asked.
testkit::Bitmap WordImage(const zokglyphs::FontFace& face, const std::string& word, bool slanted) {
    zokglyphs::Renderer renderer;
    EXPECT_TRUE(renderer.Open(face));
    zokglyphs::PageLayout layout;
    layout.pointSize = 11;
    const zokglyphs::SetPage page = zokglyphs::SetText(renderer, word, layout);
    const std::string in = TempPath("in.pbm"), out = TempPath("out.pbm");
    EXPECT_TRUE(page.WritePbm(in));
    // The order matters: white fills the corners the shear opens, the threshold turns the greys it
    // leaves into two levels, and only then can the trim find the ink's edge. +repage drops the
    // offset left by the trim.
    std::string cmd = "convert " + in + " -background white";
    if (slanted) cmd += " -shear " + std::to_string(kShearDegrees) + "x0";
    cmd += " -threshold 50% -trim +repage " + out;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    testkit::Bitmap image;
    EXPECT_TRUE(testkit::ReadPbm(out, &image));
    std::remove(in.c_str());
    std::remove(out.c_str());
    return image;
}

TEST(ItalicJudgement, SlantedWordsAreItalicAndUprightOnesNot) {
    const auto& fonts = zokglyphs::TrainingFonts();
    ASSERT_FALSE(fonts.empty());
    std::vector<zokglyphs::FontFace> faces = {fonts.front()};
    for (const auto& f : fonts)
        if (f.design != fonts.front().design) {
            faces.push_back(f);
            break;
        }
    for (const auto& face : faces)
        for (const char* word : {"HELLO", "WORLD", "TIME", "MINUTE"}) {
            SCOPED_TRACE(face.family + " " + word);
            EXPECT_EQ(Judge(WordImage(face, word, true).image()), 1);
            EXPECT_EQ(Judge(WordImage(face, word, false).image()), 0);
        }
}

TEST(ItalicJudgement, ImageFourDotsHighIsNotItalic) {
    testkit::Bitmap image = testkit::FromAscii({"#  #  #  #", " #  #  #  ", "  #  #  # ", "#  #  #  #"});
    // Starts as a non-null value, never followed, so that the null check below proves the call
    // cleared it.
    _ZOK_CandInf* out = reinterpret_cast<_ZOK_CandInf*>(&image);
    EXPECT_EQ(ZOKItalicCharRecog(&image.image(), &out, 0), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Judge(image.image()), 0);
}

// A bar 3 dots wide, slanted by the engine's own shear, straightened in a
// padded work image: the record found there maps back onto the slanted ink.
TEST(ItalicMapping, BoxesCoverTheSlantedInkWithTheLastColumn) {
    constexpr int kHeight = 20, kShear = 4, kPadDots = 8;
    testkit::Bitmap upright(40, kHeight);
    upright.FillRect(10, 0, 3, kHeight);
    // Rows move right by up to 4 dots, so the bar's columns 10 to 12 spread to 10 to 16.
    ZOK_IMAGE* slanted = UnshearBox(&upright.image(), ZOK_RECT{0, 0, 40, kHeight}, kShear);
    ASSERT_NE(slanted, nullptr);
    ASSERT_EQ(LeftmostInkColumn(slanted), 10);
    ASSERT_EQ(RightmostInkColumn(slanted), 16);
    ZOK_IMAGE* work = PadImageLeft(slanted, 1);
    ShearRowsLeft(work, kShear);
    // Straightened, the bar stands upright again after the padding.
    ZOK_IMAGE* probe = UnshearBox(work, ZOK_RECT{0, 0, work->width, kHeight}, 0);
    EXPECT_EQ(LeftmostInkColumn(probe), kPadDots + 10);
    EXPECT_EQ(RightmostInkColumn(probe), kPadDots + 12);
    FreeBitImage(probe);

    // Both boxes are in columns of the padded work image: the first lies on the bar at 18, the
    // second at 38 on blank paper.
    _ZOK_CandInf* chain = MakeChain({{kSlash, 700, 0, ZOK_RECT{kPadDots + 10, 0, 3, kHeight}},
                                     {kSlash, 700, 0, ZOK_RECT{kPadDots + 30, 0, 5, kHeight}}});
    chain->next->nominee[1] = {};  // ／ alone stays
    EXPECT_EQ(MapItalicRecords(chain, work, kShear, kPadDots), 0);
    // 18 less the 8 padding dots. The width grows from 3 because it now takes in the slanted ink:
    // 16 - 10 + 1 = 7.
    EXPECT_EQ(chain->rect.x, 10);
    EXPECT_EQ(chain->rect.width, 7);  // columns 10 to 16
    // A leading slash gives way when another candidate stands behind it; the second record, with
    // its next nominee cleared, keeps the slash.
    EXPECT_NE(chain->nominee[0].code, kSlash);
    EXPECT_EQ(chain->marks & 0x2u, 0x2u);
    // No ink: the width stays, x loses the padding.
    EXPECT_EQ(chain->next->rect.x, 30);
    EXPECT_EQ(chain->next->rect.width, 5);
    EXPECT_EQ(chain->next->nominee[0].code, kSlash);
    EXPECT_EQ(chain->next->marks & 0x2u, 0x2u);
    ZOK2FreeCandInf(chain);
    FreeBitImage(work);
    FreeBitImage(slanted);
}

// The pass on a blank page: nothing there is italic, so the chain stays;
// the cancel callback, polled after every run that is read again, counts
// the runs.
class ItalicRuns : public ::testing::Test {
protected:
    void SetUp() override {
        bits_.assign(64 * 60, 0);
        // 500 dots take 63 bytes, which fit the 64-byte rows. The image points into bits_, so
        // bits_ must not be resized afterwards.
        page_ = ZOK_IMAGE{bits_.data(), 500, 60, 64};
        polls = 0;
        cancel = 0;
        // The lambda captures nothing, so the counter and the answer it gives have to be static
        // members.
        ZOK2SetRecogCallBack([] {
            ++polls;
            return cancel;
        });
        g_pConst->italicPass = 1;
    }
    void TearDown() override {
        ZOK2SetRecogCallBack(nullptr);
        g_pConst->italicPass = 1;
        italicRunGuard = false;
    }
    // Runs the pass on a fresh chain and returns the number of polls, checking on the way that the
    // codes and the three flags are left as found.
    int Run(const std::vector<Rec>& records) {
        polls = 0;
        _ZOK_CandInf* chain = MakeChain(records);
        const auto before = Codes(chain);
        const int font = suppressFontCallback, colour = suppressColourCallback;
        const bool guard = italicRunGuard;
        RecogItalicRuns(&chain, &page_);
        EXPECT_EQ(Codes(chain), before);
        EXPECT_EQ(suppressFontCallback, font);
        EXPECT_EQ(suppressColourCallback, colour);
        EXPECT_EQ(italicRunGuard, guard);
        ZOK2FreeCandInf(chain);
        return polls;
    }
    static inline int polls = 0;
    static inline int cancel = 0;
    std::vector<uint8_t> bits_;
    ZOK_IMAGE page_{};
};

// Boxes 18 wide with 2-dot gaps: At(0) covers x 10 to 27 and At(1) starts at 30.
ZOK_RECT At(int i) { return ZOK_RECT{int16_t(10 + 20 * i), 10, 18, 20}; }

TEST_F(ItalicRuns, WhichRunsAreReadAgain) {
    struct Case {
        const char* name;
        std::vector<Rec> chain;
        int runs;
    };
    const Rec good{0x82A0, 700, 0, At(9)};
    // A run needs three records that count. Values from 810 up count, and a slash counts even at
    // 700, though slashes alone give no reading. A good record or a line end closes the run; a
    // width-0 record is skipped uncounted, so 900, width 0, 900 makes only two.
    const std::vector<Case> cases = {
        {"two poor records", {{0x8260, 900, 0, At(0)}, {0x8261, 900, 0, At(1)}, good}, 0},
        {"three poor records", {{0x8260, 900, 0, At(0)}, {0x8261, 810, 0, At(1)}, {0x8262, 900, 0, At(2)}, good}, 1},
        {"809 is not poor", {{0x8260, 900, 0, At(0)}, {0x8261, 809, 0, At(1)}, {0x8262, 900, 0, At(2)}}, 0},
        {"a slash and two records at 900", {{kSlash, 700, 0, At(0)}, {0x8261, 900, 0, At(1)}, {0x8262, 900, 0, At(2)}}, 1},
        {"slashes alone are never examined", {{kSlash, 700, 0, At(0)}, {kSlash, 700, 0, At(1)}, {kSlash, 700, 0, At(2)}}, 0},
        {"a width-0 record is passed over", {{0x8260, 900, 0, At(0)}, {0x8261, 900, 0, ZOK_RECT{30, 10, 0, 20}}, {0x8262, 900, 0, At(2)}}, 0},
        {"a line end ends the run", {{0x8260, 900, 0, At(0)}, {0x8261, 900, 0, At(1)}, {kLineEndCode, 0, 0, ZOK_RECT{}}, {0x8262, 900, 0, At(2)}}, 0},
        {"two runs", {{0x8260, 900, 0, At(0)}, {0x8261, 900, 0, At(1)}, {0x8262, 900, 0, At(2)}, good,
                      {0x8260, 900, 0, At(4)}, {0x8261, 900, 0, At(5)}, {0x8262, 900, 0, At(6)}}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Run(k.chain), k.runs);
    }
}

TEST_F(ItalicRuns, CancelGuardAndSwitchStopThePass) {
    const Rec good{0x82A0, 700, 0, At(9)};
    const std::vector<Rec> twoRuns = {{0x8260, 900, 0, At(0)}, {0x8261, 900, 0, At(1)}, {0x8262, 900, 0, At(2)}, good,
                                      {0x8260, 900, 0, At(4)}, {0x8261, 900, 0, At(5)}, {0x8262, 900, 0, At(6)}};
    // The callback answers 1 at its first poll, so the second run is not reached.
    cancel = 1;
    EXPECT_EQ(Run(twoRuns), 1);
    cancel = 0;
    // With the guard already set no run is read, and Run also checks that the guard stays set.
    italicRunGuard = true;
    EXPECT_EQ(Run(twoRuns), 0);
    italicRunGuard = false;
    g_pConst->italicPass = 0;
    EXPECT_EQ(Run(twoRuns), 0);
}

TEST_F(ItalicRuns, FailedCutEndsThePassWithTheStatePutBack) {
    const std::vector<Rec> twoRuns = {{0x8260, 900, 0, At(0)}, {0x8261, 900, 0, At(1)}, {0x8262, 900, 0, At(2)},
                                      {0x82A0, 700, 0, At(3)}, {0x8260, 900, 0, At(4)}, {0x8261, 900, 0, At(5)},
                                      {0x8262, 900, 0, At(6)}};
    _ZOK_CandInf* chain = MakeChain(twoRuns);
    const auto before = Codes(chain);
    const int font = suppressFontCallback, colour = suppressColourCallback;
    polls = 0;
    // Armed only after MakeChain, so the failure falls in the pass and not in building the chain;
    // Run would leave no place for this.
    ZOKBasisFailAllocation(1);  // the first cut's rows
    RecogItalicRuns(&chain, &page_);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(polls, 0);  // ended at the failed cut, before any poll
    EXPECT_EQ(Codes(chain), before);
    EXPECT_EQ(suppressFontCallback, font);
    EXPECT_EQ(suppressColourCallback, colour);
    // A guard left set here would make later passes read nothing, as the test above shows.
    EXPECT_FALSE(italicRunGuard);
    ZOK2FreeCandInf(chain);
}

}  // namespace

namespace {
TEST(CallTable, DefaultsHoldTheItalicAndLatinPasses) {
    // Reset first, so the check does not depend on entries an earlier test may have changed.
    CsResetCallTable();
    EXPECT_EQ(csCalls.recogItalicRuns, &RecogItalicRuns);
    EXPECT_EQ(csCalls.recogLatinRuns, &RecogLatinRuns);
}
}  // namespace
