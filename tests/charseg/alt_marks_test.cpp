// Marking of alternative readings on hand-built lattices: a few positions of
// charBox with chains of candidate records whose end indices are already the
// positions after them. Records start with a poor distance (1500) and no
// recognition state, so only the marking accepts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "kanji/charseg/lattice/alt_marks.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"

namespace {

constexpr uint16_t kKanaA = 0x82A0;    // あ
constexpr uint16_t kKanaI = 0x82A2;    // い
constexpr uint16_t kChouon = 0x815B;   // ー
constexpr uint16_t kHyphen = 0x815D;   // ‐
constexpr uint16_t kLatinH = 0x8267;   // Ｈ
constexpr uint16_t kDigitOne = 0x8250; // １
constexpr uint16_t kSmallL = 0x828C;   // ｌ
constexpr uint16_t kLatinA = 0x8260;   // Ａ
constexpr uint16_t kLatinB = 0x8261;   // Ｂ
constexpr uint16_t kKataMi = 0x837E;   // ミ
constexpr uint16_t kComma = 0x8141;    // 、
constexpr uint16_t kRepeat = 0x8152;   // ヽ
constexpr uint16_t kPercent = 0x8193;  // ％
constexpr uint16_t kNine = 0x8258;     // ９
constexpr uint16_t kFive = 0x8254;     // ５
constexpr uint16_t kKyuu = 0x8B8C;     // 旧
constexpr uint16_t kBar = 0x8162;      // ｜
constexpr uint16_t kNichi = 0x93FA;    // 日
constexpr uint16_t kLatinS = 0x8272;   // Ｓ
constexpr uint16_t kMiddleDot = 0x8145; // ・
constexpr uint16_t kPoorDistance = 1500;
constexpr int kTablePositions = 64;

class AltMarks : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        savedBox_ = charBox, savedMax_ = ZOKCs_CHAR_MAX;
        table_.assign(kTablePositions, nullptr);
        charBox = table_.data();
        ZOKCs_CHAR_MAX = kTablePositions;
    }
    void TearDown() override {
        charBox = savedBox_, ZOKCs_CHAR_MAX = savedMax_;
        CsFreeWorkMemory();
    }
    // A record reading positions pos .. end - 1, appended to the chain at pos.
    _ZOK_CandInf* Add(int pos, int end, uint16_t code, int x, int w, uint16_t flags = 0, int y = 0, int h = 40,
                      uint16_t score = kPoorDistance) {
        records_.emplace_back();
        _ZOK_CandInf* r = &records_.back();
        r->rect = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
        r->nominee[0] = {code, score, 0};
        r->flags = flags;
        SetBoxNextIndex(r, end);
        _ZOK_CandInf** at = &charBox[pos];
        while (*at) at = &(*at)->alt;
        *at = r;
        return r;
    }
    void Mark(int start, int end, int dir) { CsMarkAlternatives(&region_, start, end, dir); }
    // Every record of the table with both marks cleared.
    void ClearMarks() {
        for (_ZOK_CandInf& r : records_) r.flags &= static_cast<uint16_t>(~(kAltAccepted | kAltDoubtful));
    }
    static bool Accepted(const _ZOK_CandInf* r) { return r->flags & kAltAccepted; }
    static bool Doubtful(const _ZOK_CandInf* r) { return r->flags & kAltDoubtful; }

    _LNINF region_{};
    std::deque<_ZOK_CandInf> records_;
    std::vector<_ZOK_CandInf*> table_;

private:
    _ZOK_CandInf** savedBox_ = nullptr;
    int savedMax_ = 0;
};

// A group that nothing decides ends with every record accepted, in every
// direction code.
TEST_F(AltMarks, UndecidedGroupAcceptsEverything) {
    Add(3, 4, kKanaA, 0, 20);
    Add(3, 5, kKanaI, 0, 40);
    Add(4, 5, kKanaA, 20, 20);
    for (int dir = 0; dir < kDirectionCodes; ++dir) {
        ClearMarks();
        Mark(3, 5, dir);
        for (const _ZOK_CandInf& r : records_) EXPECT_TRUE(Accepted(&r)) << "code " << dir;
    }
}

// The last acceptance: state 2 or a first distance below 1200, at a position
// that the fallback decided by accepting a marked sibling.
TEST_F(AltMarks, WellReadRecordsAcceptedLast) {
    struct Case {
        uint16_t score;
        uint16_t state;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{1199, 0, true}, {1200, 0, false}, {1500, 2, true}, {1500, 1, false}}) {
        records_.clear();
        table_.assign(kTablePositions, nullptr);
        charBox = table_.data();
        const _ZOK_CandInf* marked = Add(0, 1, kKanaA, 0, 40, kAltMade80);
        const _ZOK_CandInf* plain = Add(0, 1, kKanaI, 0, 40, c.state, 0, 40, c.score);
        for (int dir = 0; dir < kDirectionCodes; ++dir) {
            ClearMarks();
            Mark(0, 1, dir);
            EXPECT_TRUE(Accepted(marked));
            EXPECT_EQ(Accepted(plain), c.accepted) << c.score << " state " << c.state << " code " << dir;
        }
    }
}

// A long dash over two short ones: accepted with its position decided when
// the short ones lie at most a tenth of its width apart. Codes 0 and 2 have
// the rule, 1 and 3 not.
TEST_F(AltMarks, LongDashOverTwoShortOnes) {
    struct Case {
        int gap;
        int dir;
        bool decided;
    };
    for (const Case& c : std::vector<Case>{{4, 0, true}, {5, 0, false}, {-2, 0, true}, {4, 2, true}, {4, 1, false},
                                           {4, 3, false}}) {
        records_.clear();
        table_.assign(kTablePositions, nullptr);
        charBox = table_.data();
        _ZOK_CandInf* dash = Add(0, 2, kChouon, 0, 40);
        const _ZOK_CandInf* left = Add(0, 1, kHyphen, 0, 18);
        Add(1, 2, kHyphen, 18 + c.gap, 18);
        // The rule alone.
        int16_t ruleHit[2] = {}, decided[2] = {};
        CsTwin(csCodeRulesByCode, c.dir)(0, 0, 2, dash, ruleHit, decided);
        EXPECT_EQ(decided[0], c.decided ? 1 : 0) << c.gap << " code " << c.dir;
        EXPECT_EQ(ruleHit[0], decided[0]);
        EXPECT_EQ(Accepted(dash), c.decided);
        // The whole marking: a decided position leaves the short dash there
        // unaccepted; an undecided one accepts all.
        ClearMarks();
        Mark(0, 2, c.dir);
        EXPECT_TRUE(Accepted(dash));
        EXPECT_EQ(Accepted(left), !c.decided) << c.gap << " code " << c.dir;
    }
}

// Ｈ over two narrow bars at least a tenth of its width apart is doubted and
// stays in its chain for the path search.
TEST_F(AltMarks, LatinHOverTwoBarsDoubted) {
    struct Case {
        int barWidth;
        int gap;
        int dir;
        bool doubtful;
    };
    for (const Case& c : std::vector<Case>{{18, 4, 0, true}, {18, 3, 0, false}, {19, 4, 0, false}, {10, 8, 2, true},
                                           {18, 4, 1, false}, {18, 4, 3, false}}) {
        records_.clear();
        table_.assign(kTablePositions, nullptr);
        charBox = table_.data();
        const _ZOK_CandInf* h = Add(0, 2, kLatinH, 0, 40, kAltAlnum);
        Add(0, 1, kDigitOne, 0, c.barWidth, kAltAlnum);
        Add(1, 2, kSmallL, c.barWidth + c.gap, c.barWidth, kAltAlnum);
        Mark(0, 2, c.dir);
        EXPECT_EQ(Doubtful(h), c.doubtful) << c.barWidth << "/" << c.gap << " code " << c.dir;
        EXPECT_EQ(charBox[0], h);
    }
}

// Three stacked 、 or ヽ that exactly cover a vertical ミ accept it.
TEST_F(AltMarks, VerticalMiOverThreeStrokes) {
    struct Case {
        int lastEnd;  // end of the third stroke
        int dir;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{3, 1, true}, {3, 3, true}, {4, 1, false}, {3, 0, false}}) {
        records_.clear();
        table_.assign(kTablePositions, nullptr);
        charBox = table_.data();
        _ZOK_CandInf* mi = Add(0, 3, kKataMi, 0, 40, 0, 0, 40);
        Add(0, 1, kComma, 0, 30, 0, 0, 12);
        Add(1, 2, kRepeat, 0, 30, 0, 13, 12);
        Add(2, c.lastEnd, kComma, 0, 30, 0, 26, 12);
        if (c.lastEnd == 4) Add(3, 4, kKanaA, 0, 30, 0, 40, 30);
        int16_t ruleHit[4] = {}, decided[4] = {};
        CsTwin(csCodeRulesByCode, c.dir)(0, 0, c.lastEnd, mi, ruleHit, decided);
        EXPECT_EQ(Accepted(mi), c.accepted) << c.lastEnd << " code " << c.dir;
        EXPECT_EQ(ruleHit[0], c.accepted ? 1 : 0);
    }
}

// Vertical codes run no run pass, and their fallback lets a made mark 0x0040
// inside a record block it; horizontal ones do not.
TEST_F(AltMarks, VerticalFallbackAndNoRunPasses) {
    // The fallback: an outer record without 0x0040 over an inner one with it.
    struct FallbackCase {
        int dir;
        bool doubtful;
    };
    for (const FallbackCase& c : std::vector<FallbackCase>{{0, false}, {1, true}, {2, false}, {3, true}}) {
        records_.clear();
        table_.assign(kTablePositions, nullptr);
        charBox = table_.data();
        const _ZOK_CandInf* outer = Add(0, 2, kKanaI, 0, 40);
        const _ZOK_CandInf* first = Add(0, 1, kKanaA, 0, 20, kAltMade40);
        Add(1, 2, kKanaA, 20, 20, kAltMade40);
        Mark(0, 2, c.dir);
        EXPECT_EQ(Doubtful(outer), c.doubtful) << "code " << c.dir;
        EXPECT_FALSE(Accepted(outer)) << "code " << c.dir;
        EXPECT_TRUE(Accepted(first));
    }
    // The class run: Ａ Ｂ decide position 0 in horizontal reading, so the
    // merged reading stays unaccepted when the previous group ended in a
    // class record (no plain paths); vertical reading accepts everything.
    struct RunCase {
        int dir;
        int16_t prevFlags;
        bool mergedAccepted;
    };
    for (const RunCase& c : std::vector<RunCase>{{0, 0x0004, false}, {2, 0x0010, false}, {0, 0, true},
                                                 {1, 0x0004, true}, {3, 0x0004, true}}) {
        records_.clear();
        table_.assign(kTablePositions, nullptr);
        charBox = table_.data();
        const _ZOK_CandInf* a = Add(0, 1, kLatinA, 0, 20, kAltAlnum);
        const _ZOK_CandInf* merged = Add(0, 2, kKanaI, 0, 40);
        const _ZOK_CandInf* b = Add(1, 2, kLatinB, 20, 20, kAltAlnum);
        region_.prevFlags = c.prevFlags;
        Mark(0, 2, c.dir);
        EXPECT_TRUE(Accepted(a) && Accepted(b)) << "code " << c.dir;
        EXPECT_EQ(Accepted(merged), c.mergedAccepted) << "code " << c.dir << " prev " << c.prevFlags;
    }
    region_.prevFlags = 0;
}

// A few more per-code rules of horizontal reading, through both slots.
TEST_F(AltMarks, HorizontalCodeRules) {
    struct Case {
        const char* name;
        uint16_t code;
        uint16_t left;
        int leftWidth;
        uint16_t right;
        int gap;
        bool accepted;
        bool doubtful;
    };
    const std::vector<Case> cases = {
        {"percent over 9 and 5", kPercent, kNine, 18, kFive, 0, false, true},
        {"percent over wide 9", kPercent, kNine, 19, kFive, 0, false, false},
        {"kyuu over bar and S", kKyuu, kBar, 8, kLatinS, 4, false, true},
        {"kyuu over bar and nichi", kKyuu, kBar, 8, kNichi, 4, true, false},
        {"kyuu over a close nichi", kKyuu, kBar, 8, kNichi, 3, false, false},
        {"kyuu over a wide bar", kKyuu, kBar, 9, kNichi, 4, false, false},
    };
    for (int dir : {0, 2}) {
        for (const Case& c : cases) {
            records_.clear();
            table_.assign(kTablePositions, nullptr);
            charBox = table_.data();
            _ZOK_CandInf* r = Add(0, 2, c.code, 0, 40);
            Add(0, 1, c.left, 0, c.leftWidth);
            Add(1, 2, c.right, c.leftWidth + c.gap, 16);
            int16_t ruleHit[2] = {}, decided[2] = {};
            CsTwin(csCodeRulesByCode, dir)(0, 0, 2, r, ruleHit, decided);
            EXPECT_EQ(Accepted(r), c.accepted) << c.name << " code " << dir;
            EXPECT_EQ(Doubtful(r), c.doubtful) << c.name << " code " << dir;
            EXPECT_EQ(decided[0], c.accepted ? 1 : 0) << c.name;
        }
    }
}

// A weak run of brackets reached by an alphanumeric run: the bracket paths
// back to the run's first position are accepted and those positions decided,
// so a merged reading across them stays unaccepted in horizontal reading.
TEST_F(AltMarks, ClassRunReachesBackThroughWeakLinks) {
    constexpr uint16_t kOpenParen = 0x8169, kOpenCorner = 0x8175;  // （ 「
    for (int dir = 0; dir < kDirectionCodes; ++dir) {
        records_.clear();
        table_.assign(kTablePositions, nullptr);
        charBox = table_.data();
        const _ZOK_CandInf* paren = Add(0, 1, kOpenParen, 0, 10, 0x0010);
        const _ZOK_CandInf* merged = Add(0, 2, kKanaA, 0, 30);
        const _ZOK_CandInf* corner = Add(1, 2, kOpenCorner, 10, 10, 0x0010);
        const _ZOK_CandInf* a = Add(2, 3, kLatinA, 20, 20, kAltAlnum);
        const _ZOK_CandInf* b = Add(3, 4, kLatinB, 40, 20, kAltAlnum);
        Mark(0, 4, dir);
        for (const _ZOK_CandInf* r : {paren, corner, a, b}) EXPECT_TRUE(Accepted(r)) << "code " << dir;
        const bool verticalReading = dir == kDirVertical || dir == kDirHorizontalVariant;
        EXPECT_EQ(Accepted(merged), verticalReading) << "code " << dir;
    }
}

// Runs of mark-table records (・ ・) are accepted together by pass B, and the
// position that starts them is decided.
TEST_F(AltMarks, MarkRunAccepted) {
    const _ZOK_CandInf* first = Add(0, 1, kMiddleDot, 0, 10, kAltMarkCode);
    const _ZOK_CandInf* merged = Add(0, 2, kKanaI, 0, 30);
    const _ZOK_CandInf* second = Add(1, 2, kMiddleDot, 20, 10, kAltMarkCode);
    region_.prevFlags = kAltMarkCode;
    Mark(0, 2, 0);
    EXPECT_TRUE(Accepted(first) && Accepted(second));
    EXPECT_FALSE(Accepted(merged));
    region_.prevFlags = 0;
}

// A record ending outside its group, and more than 100 path rows, leave
// through the area frame with 516.
TEST_F(AltMarks, BrokenGroupsAreFatal) {
    CsRecoveryGuard guard(kRecoveryArea);
    ASSERT_TRUE(guard.Armed());
    Add(0, 3, kKanaA, 0, 40);
    int code = 0;
    try {
        Mark(0, 2, 0);
    } catch (const CsFatalException& e) {
        code = e.code;
    }
    EXPECT_EQ(code, kAltBrokenGroup);

    records_.clear();
    table_.assign(kTablePositions, nullptr);
    charBox = table_.data();
    for (int k = 0; k <= kAltPathRows; ++k) Add(0, 1, kKanaA, 0, 20, kAltClassMarks & 0x0008);
    code = 0;
    try {
        CsAcceptClassPaths(charBox[0], 1, 2);
    } catch (const CsFatalException& e) {
        code = e.code;
    }
    EXPECT_EQ(code, kAltBrokenGroup);
}

}  // namespace
