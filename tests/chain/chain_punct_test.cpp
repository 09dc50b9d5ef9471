// Punctuation, small kana and bars settled by their place in the line.
#include <gtest/gtest.h>

#include <cstring>

#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/common/setup/settings.h"

namespace {

struct Case {
    const char* name;
    uint16_t first;
    int16_t w, h;     // rect
    int L, B;         // line size, centre offset
    int vertical;
    uint16_t second;  // second candidate
    uint16_t expected;
};

_ZOK_CandInf Record(const Case& c) {
    _ZOK_CandInf r{};
    r.rect = ZOK_RECT{0, 0, c.w, c.h};
    r.nominee[0] = ZOK_NOMINEE{c.first, 500, 7};
    r.nominee[1] = ZOK_NOMINEE{c.second, 600, 0};
    return r;
}

class ChainPunct : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ZOKCharClass;
        ZOKCharClass = static_cast<int16_t>(0xFF00);
    }
    void TearDown() override { ZOKCharClass = saved_; }
    int16_t saved_ = 0;
};

TEST_F(ChainPunct, DecisionsByPlaceAndShape) {
    const uint8_t mesh[49] = {};
    const Case cases[] = {
        // A bar in the top seventh, in the bottom quarter, in the middle.
        {"bar high", 0x815B, 30, 3, 42, 40, 0, 0x8250, 0x8150},
        {"bar low", 0x815B, 30, 3, 42, 10, 0, 0x8250, 0x8151},
        {"long bar", 0x8150, 30, 3, 42, 24, 0, 0x8250, 0x815B},
        {"short bar is a wave", 0x815B, 9, 3, 42, 24, 0, 0x8250, 0x8160},
        {"tall bar horizontal", 0x815B, 3, 30, 42, 35, 0, 0, 0x8250},
        {"tall bar vertical", 0x815B, 30, 3, 42, 35, 1, 0, 0x88EA},
        // Large kana below two thirds of the line become small.
        {"small a", 0x82A0, 20, 20, 40, 25, 0, 0, 0x829F},
        {"large a stays", 0x82A0, 30, 30, 40, 35, 0, 0, 0x82A0},
        {"small ka", 0x834A, 20, 20, 40, 25, 0, 0, 0x8395},
        {"small ke", 0x8350, 20, 20, 40, 25, 0, 0, 0x8396},
        {"large form of small ka", 0x8395, 30, 30, 40, 35, 0, 0, 0x834A},
        {"large form of small tsu", 0x82C1, 30, 30, 40, 35, 0, 0, 0x82C2},
        // Comma-like marks by the room above and below.
        {"apostrophe", 0x8141, 5, 6, 40, 38, 0, 0, 0x8165},
        {"comma", 0x8165, 5, 6, 40, 8, 0, 0, 0x8141},
        {"full stop low", 0x8145, 6, 6, 40, 9, 0, 0, 0x8142},
        {"dot high", 0x8145, 6, 6, 40, 38, 0, 0, 0x818B},
        {"middle dot", 0x8142, 6, 6, 40, 22, 0, 0, 0x815C},
        {"bracket vertical", 0x814F, 10, 10, 40, 20, 1, 0, 0x8169},
        {"colon to second", 0x8146, 10, 10, 40, 20, 0, 0x8148, 0x8148},
        {"colon tall stays", 0x8146, 4, 30, 40, 35, 0, 0x8148, 0x8146},
        {"kanji one as bar", 0x88EA, 30, 3, 42, 40, 0, 0, 0x8150},
    };
    for (const Case& c : cases) {
        _ZOK_CandInf r = Record(c);
        ResolvePunctuation(nullptr, &r, c.L, c.B, c.vertical, mesh);
        EXPECT_EQ(r.nominee[0].code, c.expected) << c.name;
        if (c.expected != c.first) {
            EXPECT_EQ(r.nominee[0].score, 450) << c.name;  // 9/10 of the first distance
            EXPECT_EQ(r.nominee[0].extra, 7) << c.name;
        }
    }
}

TEST_F(ChainPunct, BarsFollowTheEnabledClasses) {
    const uint8_t mesh[49] = {};
    ZOKCharClass = static_cast<int16_t>(0x2000);  // symbols only: no kanji one, no bar reading of it
    Case vertical{"", 0x815B, 30, 3, 42, 35, 1, 0, 0};
    _ZOK_CandInf r = Record(vertical);
    ResolvePunctuation(nullptr, &r, 42, 35, 1, mesh);
    EXPECT_EQ(r.nominee[0].code, 0x815B);
    Case one{"", 0x88EA, 30, 3, 42, 40, 0, 0, 0};
    r = Record(one);
    ResolvePunctuation(nullptr, &r, 42, 40, 0, mesh);
    EXPECT_EQ(r.nominee[0].code, 0x88EA);
}

TEST_F(ChainPunct, PeriodByItsMesh) {
    uint8_t mesh[49];
    // A ring (hollow centre): ideographic full stop.
    std::memset(mesh, 200, sizeof mesh);
    for (int c : {16, 17, 18, 23, 24, 25, 30, 31, 32}) mesh[c] = 50;
    Case c{"", 0x8144, 4, 4, 40, 5, 0, 0, 0};
    _ZOK_CandInf r = Record(c);
    ResolvePunctuation(nullptr, &r, 40, 5, 0, mesh);
    EXPECT_EQ(r.nominee[0].code, 0x8142);
    // Solid everywhere: stays a period.
    std::memset(mesh, 255, sizeof mesh);
    r = Record(c);
    ResolvePunctuation(nullptr, &r, 40, 5, 0, mesh);
    EXPECT_EQ(r.nominee[0].code, 0x8144);
    // Empty corners: ideographic comma.
    for (int i : {5, 6, 13, 35, 42, 43}) mesh[i] = 0;
    r = Record(c);
    ResolvePunctuation(nullptr, &r, 40, 5, 0, mesh);
    EXPECT_EQ(r.nominee[0].code, 0x8141);
}

}  // namespace
