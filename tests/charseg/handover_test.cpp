// The hand-over with a scripted recognizer: centre offsets and merge
// entries of the sends, the blank result, the states and code classes of
// the take, the rings' pairing across their wrap, and the group boxes; and
// with the oracle on a set line: exact boxes, fragments and merges.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>

#include "kanji/charseg/rules/code_tests.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/handover/recog_queues.h"
#include "kanji/charseg/lines/region_skew.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"
#include "tests/kit/oracle_recognizer.h"
#include "tools/glyphs/page_setter.h"

namespace {

// What the scripted recognizer saw and what it answers.
struct Script {
    int calls = 0;
    // Arguments of the latest call only; each call overwrites them, so a test has to check them
    // before its next send.
    int lineSize = 0, charSize = 0, distance = 0;
    int16_t tateYoko = -1;
    _OTBOX box{};
    uint16_t firstCode = 0x88A4;  // 亜
    uint16_t scores[2] = {800, 900};
    // Any value but 0 is returned as a refusal, before a candidate is written.
    int result = 0;
};
// Global because csCalls.recognize holds a plain function that has no access to the fixture; SetUp
// and some loops assign a new Script so that counts and answers do not carry over.
Script script;

int ScriptedRecognizer(_ZOK_CandInf* record, const ZOK_IMAGE*, _OTBOX** box, int lineSize, int charSize,
                       int distance, int* confidence, int* mark) {
    ++script.calls;
    script.lineSize = lineSize;
    script.charSize = charSize;
    script.distance = distance;
    script.tateYoko = ZOKTateYokoFlag;
    script.box = **box;
    // The call is already counted and its arguments kept at this point, but the record, the
    // confidence and the mark stay untouched, so whatever candidates a refused box shows later
    // come from the hand-over and not from here.
    if (script.result != 0) return script.result;
    // Codes run upward from firstCode, and all candidates after the second get 990, so the two
    // scripted scores alone set the best distance and the gap behind it.
    for (int k = 0; k < kCandidateCount; ++k)
        record->nominee[k] = ZOK_NOMINEE{static_cast<uint16_t>(script.firstCode + k),
                                         static_cast<uint16_t>(k < 2 ? script.scores[k] : 990), 0};
    *confidence = 2;
    *mark = 0;
    return 0;
}

class Handover : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        CsResetQueues();
        script = Script{};
        csCalls.recognize = ScriptedRecognizer;
        // The distances in the tests count from this edge: a box with its top at 60 lies 100 - 60
        // + 1 = 41 from it.
        line.curEnd = 100;
        line.charWidth = 40;
        line.charHeight = 40;
        region.curLine = &line;
    }
    // The call table is global, so the scripted recognizer has to be taken out again or later
    // tests in the same program would still call it.
    void TearDown() override {
        CsResetCallTable();
        CsResetQueues();
        CsFreeWorkMemory();
    }

    _ZOK_CandInf* Box(int x, int y, int w, int h) {
        boxes.push_back(_ZOK_CandInf{});
        _ZOK_CandInf* b = &boxes.back();
        b->rect = ZOK_RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                           static_cast<int16_t>(h)};
        // An arbitrary end that the sends must copy into their merge entry, where it is checked as
        // m.next.
        SetBoxNextIndex(b, 7);
        return b;
    }

    csLine line{};
    _LNINF region{};
    std::deque<_ZOK_CandInf> boxes;  // stable addresses while boxes are added
};

// Each case sends one box, reads the merge entry it left, compares the recognizer's arguments,
// recomputes the offset through SetCenterOfRect and then takes the result back so that the next
// case starts with nothing pending.
TEST_F(Handover, SendsMeasureTheBoxAgainstTheLine) {
    struct Case {
        const char* what;
        bool vertical;
        int x, y, w, h;
        int16_t charWidth, charHeight;
        int offset, distance, lineSize, ratio;
    };
    // The first row worked out: distance 100 - 60 + 1 = 41, offset (41 - 30 / 2) * 100 / 40 = 65,
    // ratio 20 * 100 / 40 = 50. The vertical row swaps the axes: distance 100 - 70 + 1 = 31,
    // offset (31 - 20 / 2) * 100 / 40 = 52 with the half cut off, ratio 60 * 100 / 40 = 150. Past
    // curEnd the horizontal distance stops at 0 while the vertical one goes negative, here -19;
    // the offset is 0 in both. A line size of 0 gives offset 0 and ratio 100.
    const Case cases[] = {
        {"top 40 above curEnd", false, 10, 60, 20, 30, 20, 40, 65, 41, 40, 50},
        {"top below curEnd", false, 10, 110, 20, 30, 20, 40, 0, 0, 40, 50},
        {"vertical, left of curEnd", true, 70, 10, 20, 30, 40, 60, 52, 31, 40, 150},
        {"vertical, right of curEnd", true, 120, 10, 20, 30, 40, 60, 0, -19, 40, 150},
        {"no line height", false, 10, 60, 20, 30, 20, 0, 0, 41, 0, 100},
        {"no line width", true, 70, 10, 20, 30, 0, 60, 0, 31, 0, 100},
    };
    int16_t group = 3;
    for (const Case& c : cases) {
        line.charWidth = c.charWidth;
        line.charHeight = c.charHeight;
        _ZOK_CandInf* b = Box(c.x, c.y, c.w, c.h);
        // Read before the send, because the send moves mergeWrite on; the old position is where
        // its entry is found.
        const CsQueuePositions before = CsGetQueuePositions();
        const int sent = CsTwin(csRecognizeBoxByCode, c.vertical ? 1 : 0)(&region, group, b, nullptr);
        EXPECT_EQ(b->flags2, c.offset) << c.what;
        const _MergeQueue& m = merge[before.mergeWrite];
        EXPECT_EQ(m.box, b) << c.what;
        EXPECT_EQ(m.group, group);
        EXPECT_EQ(m.next, 7);
        EXPECT_EQ(m.lineSize, c.lineSize) << c.what;
        EXPECT_EQ(m.distance, c.distance) << c.what;
        EXPECT_EQ(m.crossRatio, c.ratio) << c.what;
        // The recognizer gets the line size, the box height and the distance.
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(script.lineSize, c.lineSize);
        // The height is passed in both directions, even in a column, where the line size comes
        // from charWidth.
        EXPECT_EQ(script.charSize, c.h);
        EXPECT_EQ(script.distance, c.distance);
        EXPECT_EQ(script.tateYoko, c.vertical ? 1 : 0);
        EXPECT_EQ(script.box.x2, c.x + c.w - 1);
        EXPECT_EQ(script.box.y2, c.y + c.h - 1);
        // The exported form gives the same offset.
        _ZOK_CandInf rec{};
        SetCenterOfRect(&rec, static_cast<int16_t>(c.lineSize), static_cast<int16_t>(c.h),
                        static_cast<int16_t>(c.w), static_cast<int16_t>(c.distance), c.vertical);
        EXPECT_EQ(rec.flags2, c.offset) << c.what;
        EXPECT_EQ(CsNoPendingResult(), 0);
        int g = 0, next = 0;
        _ZOK_CandInf* taken = nullptr;
        CsTakeResult(&taken, &g, &next, 0, c.vertical ? 1 : 0);
        EXPECT_EQ(CsNoPendingResult(), 1);
        ++group;
    }
    // Codes 2 and 3 send like vertical and horizontal lines.
    EXPECT_EQ(CsTwin(csRecognizeBoxByCode, 2), CsRecognizeBoxV);
    EXPECT_EQ(CsTwin(csRecognizeBoxByCode, 3), CsRecognizeBoxH);
    // A code past the last direction gives a null function, so a caller has to keep its code
    // within 0 to 3 before calling through the result.
    EXPECT_EQ(CsTwin(csRecognizeBoxByCode, 4), nullptr);
    SetCenterOfRect(nullptr, 40, 30, 20, 41, 0);  // no record: nothing happens
}

// Two ways lead to the blank result: a side of 399 is never handed to the recognizer and the send
// returns 0, while a refusal comes after a real call and the send still returns 1. A side of 398
// is still recognised. Both ways leave a ring entry, so every send needs its take.
TEST_F(Handover, OversizedAndRefusedBoxesGetTheBlankResult) {
    struct Case {
        int w, h, refusal, sent, calls;
    };
    const Case cases[] = {{399, 30, 0, 0, 0}, {30, 399, 0, 0, 0}, {398, 398, 0, 1, 1}, {30, 30, -1, 1, 1}};
    for (const Case& c : cases) {
        script = Script{};
        script.result = c.refusal;
        script.scores[0] = 1;  // a settled-looking answer when it is recognised
        _ZOK_CandInf* b = Box(0, 0, c.w, c.h);
        EXPECT_EQ(CsRecognizeBoxH(&region, 0, b, nullptr), c.sent) << c.w << "x" << c.h;
        EXPECT_EQ(script.calls, c.calls);
        int g = 0, next = 0;
        _ZOK_CandInf* taken = nullptr;
        const int state = CsTakeResult(&taken, &g, &next, 0, 0);
        const bool blank = c.refusal != 0 || c.sent == 0;
        // The recognised box is left out only after its take, since skipping earlier would leave
        // its entry in the rings for the next case to pick up.
        if (!blank) continue;
        EXPECT_EQ(state, kResultPoor);
        for (int k = 0; k < kCandidateCount; ++k) EXPECT_EQ(taken->nominee[k].code, kSpaceCode);
        // The blank distances are not in rising order: the first candidate is worse than the
        // second, so code that reads them must not assume a sorted list here.
        EXPECT_EQ(taken->nominee[0].score, 1050);
        EXPECT_EQ(taken->nominee[1].score, 950);
        EXPECT_EQ(taken->nominee[2].score, 0);
    }
    // The immediate form recognises without any ring entry.
    const CsQueuePositions before = CsGetQueuePositions();
    // The last case left a refusal in the script, which would keep the immediate call from filling
    // in its candidates.
    script = Script{};
    EXPECT_EQ(CsTwin(csRecogniseNowByCode, 0)(&region, 0, Box(0, 60, 20, 30), nullptr), 1);
    EXPECT_EQ(boxes.back().flags2, 65);
    EXPECT_EQ(boxes.back().nominee[0].code, 0x88A4);
    EXPECT_EQ(CsGetQueuePositions().mergeWrite, before.mergeWrite);
    EXPECT_EQ(CsNoPendingResult(), 1);
}

// CsResultState returns the state and also writes scoreLevel into the record. The expected levels
// fit (s0 - 766) * 100 / 134 cut toward zero: 800 gives 3400 / 134 = 25, 766 gives 0, and 700
// gives -6600 / 134 = -49.
TEST_F(Handover, StatesFollowTheDistances) {
    struct Case {
        uint16_t code;
        uint16_t s0, s1;
        int direction, state;
        int16_t level;
    };
    const uint16_t kanji = 0x88A4, dash = 0x815B;  // 亜, ー (one of the dash-like codes)
    // Both the best distance and the gap to the second count: 890 with a gap of 60 gives 0, yet
    // 895 with a wider gap of 85 gives 1. For a dash at 900 in directions 0 and 2, a gap of 10
    // gives 1 and a gap of 30 gives 2, where the ordinary rule gives 0.
    const Case cases[] = {
        {kanji, 800, 900, 0, 2, 25}, {kanji, 820, 850, 0, 1, 40}, {kanji, 870, 880, 0, 1, 77},
        {kanji, 890, 950, 0, 0, 92}, {kanji, 895, 980, 0, 1, 96}, {kanji, 766, 766, 1, 2, 0},
        {kanji, 700, 700, 0, 2, -49},
        {dash, 900, 910, 0, 1, 100}, {dash, 900, 930, 0, 2, 100}, {dash, 900, 930, 2, 2, 100},
        {dash, 911, 999, 0, 1, 108},
        // Vertical reading has no dash band: the ordinary rule.
        {dash, 900, 930, 1, 0, 100}, {dash, 900, 930, 3, 0, 100},
    };
    for (const Case& c : cases) {
        _ZOK_CandInf b{};
        b.nominee[0] = ZOK_NOMINEE{c.code, c.s0, 0};
        b.nominee[1] = ZOK_NOMINEE{0x88A5, c.s1, 0};
        EXPECT_EQ(CsResultState(&b, c.direction), c.state) << c.s0 << "," << c.s1 << " dir " << c.direction;
        EXPECT_EQ(b.scoreLevel, c.level) << c.s0;
    }
}

// The take adds class bits by the code of the first candidate and the reading direction, and drops
// a voiced bit set earlier when the code is not a voiced kana. Here direction 2 is read like 0 and
// 3 like 1, the reverse of how the send functions are paired.
TEST_F(Handover, TakeMarksTheCodeClasses) {
    struct Case {
        uint16_t code;
        int direction;
        uint16_t flagsBefore, flagsAfter;  // state bits left out
    };
    const Case cases[] = {
        {0x8254, 0, 0, kFlagLatinDigit},               // ５
        {0x8175, 0, 0, kFlagBracket},                  // 「
        {0x8143, 1, 0, kFlagSmallMark},                // ， small mark in both directions
        {0x8146, 0, 0, kFlagSmallMark},                // ： punctuation: horizontal only
        {0x8146, 1, 0, 0},
        {0x8146, 3, 0, 0},
        {0x8146, 2, 0, kFlagSmallMark},
        {0x8341, 0, 0, kFlagKatakanaLike},             // ァ
        {0x88EA, 0, 0, kFlagKatakanaLike},             // 一, a thin shape
        {0x82AA, 0, kFlagVoiced, kFlagVoiced},         // が keeps the voiced bit
        {0x82A9, 0, kFlagVoiced, 0},                   // か loses it
        {0x834B, 0, kFlagVoiced, kFlagVoiced | kFlagKatakanaLike},  // ガ
    };
    for (const Case& c : cases) {
        script = Script{};
        script.firstCode = c.code;
        _ZOK_CandInf* b = Box(0, 60, 20, 30);
        b->flags = c.flagsBefore;
        // Sent with the horizontal function in every case; only the direction given to the take
        // varies, so the differences in the flags come from the take.
        CsRecognizeBoxH(&region, 0, b, nullptr);
        int g = 0, next = 0;
        _ZOK_CandInf* taken = nullptr;
        const int state = CsTakeResult(&taken, &g, &next, 0, c.direction);
        EXPECT_EQ(state, kResultGood);
        EXPECT_EQ(taken->flags, c.flagsAfter | state) << std::hex << c.code << " dir " << c.direction;
    }
}

// Each pass does one send and one take with its own code, group and end, so an entry paired with
// the wrong send would show in at least one of them.
TEST_F(Handover, ResultsPairWithTheirSendsAcrossTheWrap) {
    constexpr int kSends = 150;
    _ZOK_CandInf previous{};
    previous.nominee[0].code = 0x82A0;
    // Only group 5 has a previous character, so passes 5, 55 and 105 must report its code and the
    // others 0.
    lastCharBox[5] = &previous;
    for (int i = 0; i < kSends; ++i) {
        script.firstCode = static_cast<uint16_t>(0x889F + i);
        _ZOK_CandInf* b = Box(i, 60, 20, 30);
        SetBoxNextIndex(b, i + 1);
        CsRecognizeBoxH(&region, i % 50, b, nullptr);
        // The box's own candidates are overwritten on the way; the take puts
        // the queued ones back.
        b->nominee[0].code = 0;
        // An assertion that stops the test, because a take with nothing pending ends in a fatal
        // error.
        ASSERT_EQ(CsNoPendingResult(), 0);
        int g = -1, next = -1;
        _ZOK_CandInf* taken = nullptr;
        CsTakeResult(&taken, &g, &next, 0, 0);
        ASSERT_EQ(taken, b) << i;
        EXPECT_EQ(taken->nominee[0].code, 0x889F + i);
        EXPECT_EQ(g, i % 50);
        EXPECT_EQ(next, i + 1);
        EXPECT_EQ(ZOKLastRecogChar, g == 5 ? 0x82A0 : 0);
        EXPECT_EQ(CsNoPendingResult(), 1);
        const CsQueuePositions p = CsGetQueuePositions();
        // One send and one take move all six positions by one entry, back to 0 after the last, so
        // they stay equal between passes.
        const int at = (i + 1) % kRingEntries;
        EXPECT_EQ(p.readPos, at);
        EXPECT_EQ(p.mergeWrite, at);
        EXPECT_EQ(p.requestWrite, at);
        EXPECT_EQ(p.requestRead, at);
        EXPECT_EQ(p.boxWrite, at);
        EXPECT_EQ(p.boxRead, at);
    }
    // The entry points at a local record, which is gone by the time TearDown runs.
    lastCharBox[5] = nullptr;
}

TEST_F(Handover, MissingStateIsFatal) {
    // Returns the code of the fatal error, or 0 when the call comes back normally, so a missing
    // check shows as 0 against 516. The guard is made anew for each call.
    auto fatal = [](auto call) {
        CsRecoveryGuard guard(kRecoveryArea);
        try {
            call();
        } catch (const CsFatalException& e) {
            return e.code;
        }
        return 0;
    };
    int g = 0, next = 0;
    _ZOK_CandInf* taken = nullptr;
    EXPECT_EQ(fatal([&] { CsTakeResult(&taken, &g, &next, 0, 0); }), 516);  // nothing sent
    _LNINF done{};
    _ZOK_CandInf box{};
    EXPECT_EQ(fatal([&] { CsRecognizeBoxH(&done, 0, &box, nullptr); }), 516);  // no current line
    EXPECT_EQ(fatal([&] { CsRecognizeBoxV(&region, 0, nullptr, nullptr); }), 516);
    EXPECT_EQ(fatal([&] { CsRecogniseNowH(nullptr, 0, &box, nullptr); }), 516);
    _BSBOX* none[2] = {nullptr, nullptr};
    EXPECT_EQ(fatal([&] { CsNewGroupCandidate(none, 0, 1); }), 516);
    EXPECT_EQ(fatal([&] { CsNewGroupCandidate(none, 1, 0); }), 516);
    // All the checks come before the recognizer is reached.
    EXPECT_EQ(script.calls, 0);
}

// The box is the union of inclusive corners: x from -5 to 40 gives width 40 + 5 + 1 = 46, and y
// from 15 to 49 gives height 49 - 15 + 1 = 35. The follow marker needs both a Latin flag on the
// previous record and more than one box; the two calls after the first each take one condition
// away.
TEST_F(Handover, GroupBoxCoversItsBoxes) {
    _BSBOX a{10, 20, 29, 49, 0, 0, nullptr, nullptr};
    _BSBOX b{-5, 25, 40, 45, 0, 0, nullptr, nullptr};
    _BSBOX c{30, 15, 35, 30, 0, 0, nullptr, nullptr};
    _BSBOX* list[] = {&a, &b, &c};
    _ZOK_CandInf latin{};
    latin.flags = kFlagLatinDigit;
    lastCharBox[0] = &latin;

    _ZOK_CandInf* all = CsNewGroupCandidate(list, 0, 2);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->rect.x, -5);
    EXPECT_EQ(all->rect.y, 15);
    EXPECT_EQ(all->rect.width, 46);
    EXPECT_EQ(all->rect.height, 35);
    EXPECT_EQ(all->nominee[0].code, kLatinFollowMark);  // several boxes after a Latin letter
    EXPECT_EQ(all->scoreLevel, -1);
    EXPECT_EQ(GetBoxNextIndex(all), kNoBoxIndex);
    EXPECT_EQ(all->alt, nullptr);

    _ZOK_CandInf* one = CsNewGroupCandidate(list, 0, 0);
    EXPECT_EQ(one->nominee[0].code, 0);  // a single box carries no marker
    EXPECT_EQ(one->rect.width, 20);
    latin.flags = 0;
    EXPECT_EQ(CsNewGroupCandidate(list, 0, 1)->nominee[0].code, 0);
    lastCharBox[0] = nullptr;

    _ZOK_CandInf* end = CsNewCodeBox(kLineEndCode, 0x0100);
    EXPECT_EQ(end->nominee[0].code, kLineEndCode);
    // The caller's 0x0100 is kept and the function adds 0x8000 itself.
    EXPECT_EQ(end->flags, 0x8100);
    EXPECT_EQ(end->rect.width, 0);
    EXPECT_EQ(GetBoxNextIndex(end), kNoBoxIndex);

    // Releasing a range hands back the alternative after it.
    _ZOK_CandInf r1{}, r2{}, r3{};
    r1.alt = &r2;
    r2.alt = &r3;
    EXPECT_EQ(CsReleaseAltRange(&r1, &r2), &r3);
    EXPECT_EQ(CsReleaseAltRange(&r1, &r3), nullptr);
}

// The work memory is freed in the middle of the test and once more in TearDown, so
// CsFreeWorkMemory has to bear a second call. With it gone, the tests that look a code up answer 0
// for a code they accepted before.
TEST_F(Handover, CodeTestsAreOffWithoutWorkMemory) {
    _ZOK_CandInf b{};
    b.nominee[0].code = 0x8143;
    EXPECT_EQ(CsIsSmallMarkCodeV(&b), 1);
    CsFreeWorkMemory();
    EXPECT_EQ(CsIsSmallMarkCodeV(&b), 0);
    EXPECT_EQ(CsIsSmallMarkCodeH(nullptr), 0);
    b.nominee[0].code = 0x8341;  // the katakana range needs no table
    EXPECT_EQ(CsIsKatakanaLikeCode(&b), 1);
    EXPECT_EQ(CsCodeTestNone(&b), 0);
}

TEST_F(Handover, LineSlopeWithAndWithoutARegion) {
    // csLastSlope is a global that outlives the work memory, so its value is put back at the end
    // for the tests that follow.
    const int16_t saved = csLastSlope;
    csLastSlope = -35;
    EXPECT_EQ(ZOKGetLineSlopeData(), -35);  // work memory, no region yet
    _LNINF area{};
    area.slope = 120;
    regionInf[0] = &area;
    EXPECT_EQ(ZOKGetLineSlopeData(), 120);
    // The region is a local object, so its pointer is taken out before the work memory is freed.
    regionInf[0] = nullptr;
    CsFreeWorkMemory();  // the area has ended: no region table at all
    // Still -35 and not 120: reading a region's slope does not store it as the last slope.
    EXPECT_EQ(ZOKGetLineSlopeData(), -35);
    csLastSlope = saved;
}

TEST_F(Handover, OracleCutsComeBackWithTheStatesOfTheirScores) {
    ASSERT_FALSE(zokglyphs::TrainingFonts().empty()) << "no training font";
    zokglyphs::Renderer renderer;
    ASSERT_TRUE(renderer.Open(zokglyphs::TrainingFonts()[0]));
    zokglyphs::PageLayout layout;
    layout.pixelSize = 40;
    const zokglyphs::SetPage page = zokglyphs::SetText(renderer, "田口日", layout);
    ASSERT_TRUE(page.ok) << page.error;
    ASSERT_EQ(page.glyphs.size(), 3u);
    // Constructing the oracle has to be enough to route the sends to it, as nothing else here
    // replaces the scripted recognizer set in SetUp.
    testkit::OracleRecognizer oracle(page.glyphs);
    line.curEnd = static_cast<int16_t>(page.lines[0].band.y2);
    line.charWidth = static_cast<int16_t>(page.emDots);
    line.charHeight = static_cast<int16_t>(page.emDots);

    const zokglyphs::PageBox t = page.glyphs[0].box, k = page.glyphs[1].box, n = page.glyphs[2].box;
    const int midX = (t.x1 + t.x2) / 2, midY = (t.y1 + t.y2) / 2;
    struct Case {
        const char* what;
        zokglyphs::PageBox box;
        uint16_t code, distance;
        bool settled;
        int state;
    };
    // Exact boxes get 700 and are settled. Fragments get 950, a merge of two 1000 and of three
    // 1020, all unsettled and poor.
    const Case cases[] = {
        {"exact 田", t, 0x9363, 700, true, kResultGood},
        {"exact 口", k, 0x8CFB, 700, true, kResultGood},
        {"left bar of 田", {t.x1, t.y1, t.x1 + 5, t.y2}, 0x8250, 950, false, kResultPoor},
        {"top left of 田", {t.x1, t.y1, midX, midY}, 0x836D, 950, false, kResultPoor},
        {"田 and 口", {t.x1, std::min(t.y1, k.y1), k.x2, std::max(t.y2, k.y2)}, 0x889F, 1000, false, kResultPoor},
        {"all three", {t.x1, std::min({t.y1, k.y1, n.y1}), n.x2, std::max({t.y2, k.y2, n.y2})}, 0x889F, 1020, false,
         kResultPoor},
    };
    int group = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _ZOK_CandInf* b = Box(c.box.x1, c.box.y1, c.box.x2 - c.box.x1 + 1, c.box.y2 - c.box.y1 + 1);
        ASSERT_EQ(CsRecognizeBoxH(&region, group, b, &page.image), 1);
        _ZOK_CandInf* taken = nullptr;
        int g = -1, next = 0;
        const int state = CsTakeResult(&taken, &g, &next, 0, 0);
        ASSERT_EQ(taken, b);
        EXPECT_EQ(g, group);
        EXPECT_EQ(taken->nominee[0].code, c.code);
        EXPECT_EQ(taken->nominee[0].score, c.distance);
        EXPECT_EQ((taken->flags & kFlagSettled) != 0, c.settled);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(taken->flags & 0x3, state);
        // The same state as the oracle's own distances give.
        _ZOK_CandInf scored{};
        const _OTBOX corners{static_cast<int16_t>(c.box.x1), static_cast<int16_t>(c.box.y1),
                             static_cast<int16_t>(c.box.x2), static_cast<int16_t>(c.box.y2)};
        ASSERT_EQ(oracle.Score(corners, &scored), 0);
        // Has to run before the levels are compared, since this call is what fills
        // scored.scoreLevel.
        EXPECT_EQ(CsResultState(&scored, 0), state);
        EXPECT_EQ(taken->scoreLevel, scored.scoreLevel);
        ++group;
    }
    // One call for each send; the direct Score calls in the loop are not counted.
    EXPECT_EQ(oracle.Calls(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(CsNoPendingResult(), 1);
}

}  // namespace
