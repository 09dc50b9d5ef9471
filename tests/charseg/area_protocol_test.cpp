// The cursor protocol of area recognition, through ZOK2PartCharRecog with a
// scripted line step: refusals, clipping, stepping, the end of the area with
// its passes and callbacks, automatic rotation and reverse areas.
#include <gtest/gtest.h>

#include "kanji/char/features/page_facts.h"
#include "kanji/char/entry/one_char.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/lines/region_skew.h"
#include "kanji/charseg/driver/line_step.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "kanji/japanese/char_width.h"
#include "kanji/japanese/correction_rules.h"
#include "kanji/japanese/post_processor.h"
#include "post/post_api.h"
#include "tests/charseg/area_fixture.h"

namespace areatest {
namespace {

// A refusal answers 2 and must leave the caller's cursor and chain as they were. csMem512K staying
// null shows that the arguments are checked before any work memory is set up.
TEST_F(AreaTest, RefusalsTouchNothing) {
    struct Case {
        const char* what;
        int cursor;
        int direction;
        int expected;
    } cases[] = {
        {"negative cursor", -5, 0, 2},
        {"cursor of an area that is not under way", 5, 0, 2},
        {"direction code above 3", 0, 0x8001, 2},
        {"negative direction", 0, -1, 2},
    };
    for (const Case& c : cases) {
        int cursor = c.cursor;
        _ZOK_CandInf* chain = nullptr;
        EXPECT_EQ(Step(&cursor, &chain, c.direction), c.expected) << c.what;
        EXPECT_EQ(cursor, c.cursor) << c.what;
        EXPECT_EQ(chain, nullptr) << c.what;
        EXPECT_EQ(csMem512K, nullptr) << c.what;
    }
    // These calls have cursor 0 and a usable rectangle, and one null pointer apiece, so the 2 can
    // come from nothing but that pointer.
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ZOK_RECT r = rect_;
    EXPECT_EQ(ZOK2PartCharRecog(nullptr, 0, &r, 0, &cursor, &chain), 2);
    EXPECT_EQ(ZOK2PartCharRecog(&page_.image(), 0, nullptr, 0, &cursor, &chain), 2);
    EXPECT_EQ(ZOK2PartCharRecog(&page_.image(), 0, &r, 0, nullptr, &chain), 2);
    EXPECT_EQ(ZOK2PartCharRecog(&page_.image(), 0, &r, 0, &cursor, nullptr), 2);
    // The count runs over the whole test, so neither the table cases nor the null arguments got as
    // far as the line step.
    EXPECT_EQ(script.calls, 0);
}

TEST_F(AreaTest, RectanglesOfTheFirstStep) {
    struct Case {
        ZOK_RECT rect;
        int expected;
    } cases[] = {
        {{210, 0, 30, 30}, 514},  // right of the image
        {{0, 0, 13, 13}, 514},    // both sides below 14
        {{10, 0, 10, 100}, 0},    // one side long enough
        {{-20, -20, 240, 140}, 0}, // clipped to the page
    };
    for (const Case& c : cases) {
        rect_ = c.rect;
        script = Script{};
        script.lines = ThreeLines();
        int cursor = 0;
        _ZOK_CandInf* chain = nullptr;
        // The call gets a copy because it writes the clipped rectangle back. In the last case x
        // goes from -20 to at least 0, and the right edge, 220 before clipping, must come back
        // within the page.
        ZOK_RECT r = rect_;
        EXPECT_EQ(ZOK2PartCharRecog(&page_.image(), 0, &r, 0, &cursor, &chain), c.expected) << c.rect.x;
        EXPECT_EQ(chain == nullptr, c.expected != 0);
        if (c.expected == 0) {
            EXPECT_GT(cursor, 0);
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.width, page_.width());
            EXPECT_LE(r.y + r.height, page_.height());
        }
        // An accepted first step leaves an area under way, which has to end before the next case.
        // Overwriting chain loses nothing, since a step's chain still belongs to the engine; what
        // the abort hands back is the caller's to free. After a refused rectangle it yields null.
        ZOK2PartCharRecog_abort(&chain);
        ZOK2FreeCandInf(chain);
    }
}

TEST_F(AreaTest, ThreeLinesInStepsThenTheWholeChainWithPassesInOrder) {
    RecordPasses();
    recogParameters = 0x2000 | 0x4000 | 0x800;
    int cursor = 0;
    int previous = 0;
    _ZOK_CandInf* chain = nullptr;
    for (int line = 0; line < 3; ++line) {
        ASSERT_EQ(Step(&cursor, &chain), 0);
        EXPECT_GT(cursor, previous);
        previous = cursor;
        EXPECT_EQ(LineEnds(chain), 1);
        // Two characters and the line-end record make three; the joined chain of three such lines
        // therefore has nine.
        EXPECT_EQ(Records(chain), 3);
        // This is the index of the newest kept line and not a count: 0, 1, 2 after the three
        // steps, and -1 when no line is held.
        EXPECT_EQ(ZOKCs_linePtrCnt, line);  // the engine keeps it
    }
    EXPECT_TRUE(recorded.empty());
    // The fourth step finds no further line. It joins the kept chains, runs the passes that had
    // not run until now, frees the work memory and sets the cursor to -1. From here the chain is
    // the caller's, which is why the three chains before it are not freed.
    ASSERT_EQ(Step(&cursor, &chain), 0);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(LineEnds(chain), 3);
    EXPECT_EQ(Records(chain), 9);
    EXPECT_EQ(csMem512K, nullptr);
    // The order matters as much as the set: the post-processor runs twice, first after limit1 and
    // again after limit0, with the kana and kanji rechecks between the two runs. The correction
    // rules come last, also twice.
    const std::vector<std::string> order = {"width", "clearLang", "limit1", "post", "smallKana", "recheckKanji",
                                            "limit0", "post", "unify", "chainDic0", "rules", "rules"};
    EXPECT_EQ(recorded, order);
    ZOK2FreeCandInf(chain);
}

// The parameter word is the same in the three cases, so the direction alone decides which passes
// run.
TEST_F(AreaTest, ReRecognitionPassesByDirection) {
    RecordPasses();
    struct Case {
        int direction;
        std::vector<std::string> passes;
    } cases[] = {
        {0, {"italic", "endArea"}},
        {1, {"digitsV:" + std::to_string(0x400000 | 0x806000), "sideways", "resetItalic", "chainDic1"}},
        {0x4000, {}},
    };
    for (const Case& c : cases) {
        recogParameters = 0x200000 | 0x400000 | 0x800;
        recorded.clear();
        script = Script{};
        script.lines = ThreeLines();
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(RunToEnd(&chain, c.direction), 0);
        std::vector<std::string> expected = c.passes;
        // Direction 1 has its own chainDic1 in the table. The other two end with chainDic0, which
        // for 0x4000 is the whole expected list.
        if (c.direction != 1) expected.push_back("chainDic0");
        EXPECT_EQ(recorded, expected) << c.direction;
        // The number recorded with digitsV is 0xC06000, while the caller's word is 0x600800; after
        // the area the caller must find its own word again.
        EXPECT_EQ(recogParameters, 0x200000u | 0x400000u | 0x800u) << "word restored";
        ZOK2FreeCandInf(chain);
    }
}

TEST_F(AreaTest, CodeCleanUpAndCharacterCount) {
    script.lines = {{0x0041, 0xFD40, 0x82A0, 0x8140}};
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(RunToEnd(&chain), 0);
    std::vector<uint16_t> codes;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) codes.push_back(r->nominee[0].code);
    // 0x0041 and 0xFD40 are replaced by the blank 0x8140 in place, so no record is lost: four
    // boxes and the line end, code 10, still make five.
    EXPECT_EQ(codes, (std::vector<uint16_t>{0x8140, 0x8140, 0x82A0, 0x8140, 10}));
    // Of the five records just 0x82A0 counts as a character; the blanks, including the two put in
    // by the clean-up, and the line end do not.
    EXPECT_EQ(autoRotateCharCount, 1);
    ZOK2FreeCandInf(chain);
}

TEST_F(AreaTest, HostCallbacksAtTheEndAndTheirSuppression) {
    InstallCallbacks();
    callbacks.colourResult = 77;
    _ZOK_CandInf* chain = nullptr;
    EXPECT_EQ(RunToEnd(&chain, 1), 77);  // the colour callback's result is the status
    EXPECT_EQ(callbacks.fontCalls, 1);
    EXPECT_EQ(callbacks.colourCalls, 1);
    EXPECT_EQ(callbacks.fontRect.width, rect_.width);
    EXPECT_EQ(callbacks.fontDirection, 1);
    EXPECT_EQ(callbacks.fontSlope, csLastSlope);
    EXPECT_EQ(callbacks.fontUnused, 0);
    EXPECT_EQ(callbacks.fontMode, 0);
    EXPECT_EQ(callbacks.reversed, 0);
    ZOK2FreeCandInf(chain);

    suppressFontCallback = suppressColourCallback = 1;
    script = Script{};
    script.lines = ThreeLines();
    // colourResult is still 77, so a status of 0 shows that the suppressed callback was not asked.
    // The two counts stay at 1 from the first area.
    EXPECT_EQ(RunToEnd(&chain), 0);
    EXPECT_EQ(callbacks.fontCalls, 1);
    EXPECT_EQ(callbacks.colourCalls, 1);
    ZOK2FreeCandInf(chain);
}

TEST_F(AreaTest, LineRectangles) {
    script.lines = {{0x82A0}, {0x8140, 0x82A2}};
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(RunToEnd(&chain), 0);
    ASSERT_EQ(Records(chain), 5);
    const ZOK_RECT first = chain->lineRect;
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.y, 5);
    EXPECT_EQ(first.width, 20);
    EXPECT_EQ(first.height, 20);
    EXPECT_EQ(chain->next->lineRect.x, 10);  // the line end carries it too
    // A line opening with a blank starts at the area's left edge.
    const _ZOK_CandInf* second = chain->next->next;
    EXPECT_EQ(second->lineRect.x, rect_.x);
    // The second box of the line starts at 10 + 20 = 30 and ends at 50. Measured from the area's
    // edge at 0 that gives 50; measured from the blank's own box it would be 40.
    EXPECT_EQ(second->lineRect.width, 50);
    ZOK2FreeCandInf(chain);
}

TEST_F(AreaTest, AutomaticRotationEndsTheArea) {
    // Argument 1: the area runs until more than 40 characters are counted;
    // the rectangle becomes the union of the lines.
    script.lines = {Line(30, 0x82A0), Line(30, 0x82A2), Line(30, 0x82A4)};
    rect_ = {0, 0, 200, 100};
    autoRotateProbe = 1;
    autoRotateRect = {-1, -1, -1, -1};
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ZOK_RECT r = rect_;
    // The first line brings the count to 30, which is not above 40, so the area goes on.
    ASSERT_EQ(ZOK2PartCharRecog(&page_.image(), 0, &r, 0, &cursor, &chain), 0);
    EXPECT_GT(cursor, 0);
    // The second line brings the count to 60 and ends the area; the third scripted line is not
    // asked for.
    ASSERT_EQ(ZOK2PartCharRecog(&page_.image(), 0, &r, 0, &cursor, &chain), 0);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(LineEnds(chain), 2);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 5);
    // Thirty boxes of 20 make 600, and the height runs from 5 to the second line's bottom at 5 +
    // 30 + 20 = 55. The union is taken from the boxes and is not cut to the 200 x 100 area.
    EXPECT_EQ(r.width, 600);
    EXPECT_EQ(r.height, 50);
    EXPECT_EQ(csMem512K, nullptr);
    ZOK2FreeCandInf(chain);

    // Any other argument ends the area at its first step, with cursor -1
    // even with few characters; the rectangle stays.
    autoRotateProbe = 2;
    // Starting from 0 makes sure that the end at the first step is not owed to the characters
    // counted above.
    autoRotateCharCount = 0;
    script = Script{};
    script.lines = ThreeLines();
    cursor = 0;
    r = rect_;
    ASSERT_EQ(ZOK2PartCharRecog(&page_.image(), 0, &r, 0, &cursor, &chain), 0);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(LineEnds(chain), 1);
    EXPECT_EQ(r.width, rect_.width);
    EXPECT_EQ(csMem512K, nullptr);
    ZOK2FreeCandInf(chain);
}

TEST_F(AreaTest, NestedReverseRectanglesCancel) {
    InstallCallbacks();
    ZOK_BOX_LIST inner{0, 0, 250, 150, nullptr};
    // The last field links to the next box, so a list starting at outer holds both rectangles
    // while one starting at inner holds a single one. Both rectangles cover the 200 x 100 area:
    // one cover reverses it, two cancel out.
    ZOK_BOX_LIST outer{0, 0, 300, 200, &inner};
    struct Case {
        const ZOK_BOX_LIST* list;
        int reversed;
    } cases[] = {{&inner, 1}, {&outer, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(ZOK2JSetReverseRect(c.list), 1);
        script = Script{};
        script.lines = ThreeLines();
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(RunToEnd(&chain), 0);
        // The flag is seen through the font callback at the end of the area, which is why the
        // callbacks are installed here.
        EXPECT_EQ(callbacks.reversed, c.reversed);
        ZOK2FreeCandInf(chain);
    }
}

TEST_F(AreaTest, AbortMidAreaHandsBackTheLinesSoFar) {
    InstallCallbacks();
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(Step(&cursor, &chain), 0);
    ASSERT_EQ(Step(&cursor, &chain), 0);
    // Cursor -99 is the request to abort. It ends the area like a normal finish, with status 0,
    // cursor -1, the joined lines and the host callback, but without segmenting further.
    cursor = -99;
    EXPECT_EQ(Step(&cursor, &chain), 0);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(LineEnds(chain), 2);
    EXPECT_EQ(callbacks.fontCalls, 1);
    EXPECT_EQ(csMem512K, nullptr);
    ZOK2FreeCandInf(chain);  // the caller's

    // With no area under way: no chain and no callback.
    chain = reinterpret_cast<_ZOK_CandInf*>(&cursor);
    // The pointer holds a non-null junk value on purpose, so that the null below proves the abort
    // wrote it. It is not followed.
    ZOK2PartCharRecog_abort(&chain);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(callbacks.fontCalls, 1);
}

TEST_F(AreaTest, NewAreaOverAnUnfinishedOne) {
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(Step(&cursor, &chain), 0);
    ASSERT_EQ(Step(&cursor, &chain), 0);
    // Cursor 0 again: the old area's chains, region and boxes go first.
    script = Script{};
    script.lines = {{0x82A0}};
    cursor = 0;
    ASSERT_EQ(Step(&cursor, &chain), 0);
    EXPECT_EQ(cursor, 2);
    // The old area had reached index 1. Reading 0 here shows that the new area started its own
    // list instead of adding to the old one.
    EXPECT_EQ(ZOKCs_linePtrCnt, 0);
    ASSERT_EQ(Step(&cursor, &chain), 0);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(Records(chain), 2);
    ZOK2FreeCandInf(chain);
}

TEST_F(AreaTest, DefaultTableRunsTheRealPasses) {
    // Resetting the table also replaces the scripted step, so it is kept here and put back below;
    // after that the segmentation is scripted while the passes are the real ones.
    const CsSegmentStepFn scripted = csCalls.segmentStep;
    CsResetCallTable();
    EXPECT_EQ(csCalls.recognize, &ZOKRecogKanji);
    EXPECT_EQ(csCalls.setCharWidthFlags, &SetCharWidthFlags);
    EXPECT_EQ(csCalls.setLimitUsedFlag, &ZOKSetLimitUsedFlag);
    EXPECT_EQ(csCalls.postProcessor, &ZOKPostProcessor);
    EXPECT_EQ(csCalls.fixSmallKanaBySize, &CsFixSmallKanaBySize);
    EXPECT_EQ(csCalls.recheckKanjiAllCategories, &RecheckKanjiAllCategories);
    EXPECT_EQ(csCalls.resetItalicGuard, &ResetItalicGuard);
    EXPECT_EQ(csCalls.applyCorrectionRules, &ApplyCorrectionRules);
    EXPECT_EQ(csCalls.endArea, &CsEndArea);
    EXPECT_EQ(g_westrecReady, 0);

    EXPECT_EQ(csCalls.segmentStep, &CsSegmentStep);
    _ZOK_CandInf* chain = nullptr;

    // A scripted horizontal area ended by the real passes gets width bits.
    csCalls.segmentStep = scripted;
    recogParameters = 0x2000;
    script.lines = {{0x82A0, 0x8260, 0x82A2}};
    ASSERT_EQ(RunToEnd(&chain), 0);
    int flagged = 0;
    for (const _ZOK_CandInf* q = chain; q; q = q->next) flagged += (q->flags & kFlagWidthMask) != 0;
    // The real width pass decides which records get the bits, so the check asks for at least one
    // and not for an exact number.
    EXPECT_GT(flagged, 0);
    ZOK2FreeCandInf(chain);
}

}  // namespace
}  // namespace areatest
