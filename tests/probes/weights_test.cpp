// The two chain weights on hand-built chains: the filter weight of
// newspaper recognition (which classes count, the two-thirds rule, the
// excluded bar shapes, empty chains) and the colour-filter weight (the
// fewest counted records, the lowest usable mean, the reference count).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/probes/recog_weights.h"

namespace {

// Only these two values vary between records; they go into the first candidate, and every other
// field stays as ZOK2CreateCandInf left it.
struct Rec {
    uint16_t code;
    uint16_t distance;
};

// A chain of fresh records with the given first candidates.
class Chain {
public:
    // The link pointer addresses the slot to fill next, first head_ and then each record's next,
    // so the chain keeps the vector's order. An empty vector leaves head_ null, which is how the
    // empty-chain case is made.
    explicit Chain(const std::vector<Rec>& records) {
        _ZOK_CandInf** link = &head_;
        for (const Rec& r : records) {
            _ZOK_CandInf* c = ZOK2CreateCandInf();
            c->nominee[0].code = r.code;
            c->nominee[0].score = r.distance;
            *link = c;
            link = &c->next;
        }
    }
    ~Chain() { ZOK2FreeCandInf(head_); }
    // The object owns its records and frees the chain on destruction; a copy would free the same
    // records a second time.
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    _ZOK_CandInf* get() const { return head_; }

private:
    _ZOK_CandInf* head_ = nullptr;
};

std::vector<Rec> Repeat(uint16_t code, uint16_t distance, int n) { return std::vector<Rec>(n, Rec{code, distance}); }
// The first list is taken by value, so appending to it leaves the caller's list unchanged.
std::vector<Rec> Join(std::vector<Rec> a, const std::vector<Rec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Shift-JIS codes, in the form the records hold them.
constexpr uint16_t kHiraganaA = 0x82A0;  // あ
constexpr uint16_t kKatakanaA = 0x8341;  // ア
constexpr uint16_t kKanjiAi = 0x88A4;    // 愛
constexpr uint16_t kDigitZero = 0x824F;  // ０
constexpr uint16_t kLetterA = 0x8260;    // Ａ
constexpr uint16_t kDigitOne = 0x8250;   // １, a bar
constexpr uint16_t kKanjiOne = 0x88EA;   // 一, a bar
constexpr uint16_t kIdeographicComma = 0x8141;
constexpr uint16_t kLineEnd = 10;

struct FilterCase {
    const char* name;
    std::vector<Rec> records;
    int weight;
};

// The share is taken over all records, line ends included: 4 of 6 is enough, 4 of 8 or 2 of 4 is
// not. The weight is the mean distance without bars: three at 400 and a bar at 10 give 400, where
// including the bar would give 302.
TEST(FilterChainWeight, CountsLettersDigitsKanaAndKanji) {
    const std::vector<FilterCase> cases = {
        {"empty chain", {}, kUnusableWeight},
        {"nothing counts (k = 0)", Repeat(kIdeographicComma, 300, 4), kUnusableWeight},
        {"half the records count", Join(Repeat(kHiraganaA, 300, 4), Repeat(kIdeographicComma, 100, 4)),
         kUnusableWeight},
        {"two thirds count", Join(Repeat(kKanjiAi, 300, 4), Repeat(kLineEnd, 0, 2)), 300},
        {"every class counts",
         {{kHiraganaA, 100}, {kKatakanaA, 200}, {kKanjiAi, 300}, {kDigitZero, 400}, {kLetterA, 500}},
         300},
        {"bars are left out of the sum",
         {{kHiraganaA, 400}, {kHiraganaA, 400}, {kHiraganaA, 400}, {kDigitOne, 10}},
         400},
        {"only bars: unusable", Repeat(kKanjiOne, 100, 3), kUnusableWeight},
        {"line ends count in n", Join(Repeat(kKanjiAi, 200, 2), Repeat(kLineEnd, 0, 2)), kUnusableWeight},
    };
    for (const FilterCase& c : cases) {
        Chain chain(c.records);
        EXPECT_EQ(FilterChainWeight(chain.get()), c.weight) << c.name;
    }
}

// The count is passed by pointer, so each case gives its value before the call and the value
// expected after it.
struct RecogCase {
    const char* name;
    std::vector<Rec> records;
    int mode;
    int countIn;
    int weight;
    int countOut;
};

// With mode 1 and -1 going in, a usable chain stores its own count, and 11 records are the fewest
// accepted. With mode 0 the 30 passed in is the reference and stays 30: 20 counted records reach
// two thirds of it, 19 do not. In the last case the five zero distances would pull the mean from
// 800 down to 550 if they counted.
TEST(CalcRecogWeight, FewestCountedLowestMeanAndReference) {
    const std::vector<RecogCase> cases = {
        {"10 counted", Repeat(kKanjiAi, 600, 10), 1, -1, kUnusableWeight, -1},
        {"11 counted", Repeat(kKanjiAi, 600, 11), 1, -1, 600, 11},
        {"left-out codes do not count", Join(Repeat(kKanjiAi, 600, 10), Repeat(kIdeographicComma, 600, 5)), 1, -1,
         kUnusableWeight, -1},
        {"mean 499", Repeat(kHiraganaA, 499, 12), 1, -1, kUnusableWeight, -1},
        {"mean 500", Repeat(kHiraganaA, 500, 12), 1, -1, 500, 12},
        {"reference 30, 19 counted", Repeat(kKanjiAi, 700, 19), 0, 30, kUnusableWeight, 30},
        {"reference 30, 20 counted", Repeat(kKanjiAi, 700, 20), 0, 30, 700, 30},
        {"bars and marks left out",
         Join(Repeat(kKanjiAi, 800, 11), {{kDigitOne, 0}, {kKanjiOne, 0}, {0x8289, 0}, {0x876F, 0}, {32, 0}}), 1,
         -1, 800, 11},
    };
    for (const RecogCase& c : cases) {
        Chain chain(c.records);
        int count = c.countIn;
        EXPECT_EQ(CalcRecogWeight(chain.get(), &count, c.mode), c.weight) << c.name;
        // Checked for unusable chains too: a refused chain must leave the caller's count as it
        // was.
        EXPECT_EQ(count, c.countOut) << c.name;
    }
}

// Many counted codes sit directly beside or between left-out ones, such as 0x8148 between 0x8147
// and 0x8149, or 0x828B between 0x828A and 0x828C, so a test by broad ranges would fail here.
TEST(CalcRecogWeight, LeftOutList) {
    const uint16_t leftOut[] = {10,     32,     0x8140, 0x8147, 0x8149, 0x814D, 0x8150, 0x8152, 0x815B,
                                0x815F, 0x8162, 0x8163, 0x8165, 0x8166, 0x8175, 0x8178, 0x817C, 0x819B,
                                0x819C, 0x81A0, 0x81A3, 0x8250, 0x8268, 0x8289, 0x828A, 0x828C, 0x876F,
                                0x88EA};
    const uint16_t counted[] = {0x8148, 0x814C, 0x8151, 0x8160, 0x8164, 0x8179, 0x819D, 0x81A4,
                                0x824F, 0x8251, 0x8285, 0x828B, 0x88EB, kHiraganaA};
    for (uint16_t c : leftOut) EXPECT_TRUE(IsLeftOutOfRecogWeight(c)) << std::hex << c;
    for (uint16_t c : counted) EXPECT_FALSE(IsLeftOutOfRecogWeight(c)) << std::hex << c;
}

}  // namespace
