// Blanks and renumbering of a decided piece on hand-built rows of chosen
// characters: full-width blanks for a wide gap, a half-width blank for a
// Latin word gap, a dropped dot, the cut-back of a short path, the blanks
// before the next piece (bounded by the table's capacity) and the opening
// blanks of a piece.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/blanks/blank_insert.h"
#include "kanji/charseg/decision/box_tests.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"

namespace {

constexpr uint16_t kKanji = 0x889F;  // 亜
constexpr uint16_t kFullA = 0x8260;  // Ａ
constexpr uint16_t kFullBlank = 0x8000;
constexpr uint16_t kHalfBlank = 0xA000;

// A chosen character: its position in the piece, left edge, width, code,
// flags and the position after it.
struct Char {
    int pos, x, width;
    uint16_t code, flags;
    int next;
};

// One record of the final run: code and, for blanks, flags.
struct Out {
    uint16_t code;
    uint16_t flags;
    bool operator==(const Out& o) const { return code == o.code && flags == o.flags; }
};

class BlankInsert : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CsInitWorkMemory(), 0);
        imgResolution = 400;
        line.charWidth = 40;
        line.charHeight = 40;
        line.pitch = 44;
        line.lineSize = 44;
        region.curLine = &line;
        lastBox = _BSBOX{0, 0, 0, 39, 0, 0, nullptr, nullptr};
        line.boxes = &lastBox;
    }
    void TearDown() override { CsFreeWorkMemory(); }

    // Characters along x, or along y when vertical.
    void Place(int base, const std::vector<Char>& chars, bool vertical = false) {
        for (const Char& c : chars) {
            _ZOK_CandInf* r = AllocCharBox();
            ASSERT_NE(r, nullptr);
            *r = _ZOK_CandInf{};
            const int16_t along = static_cast<int16_t>(c.x), size = static_cast<int16_t>(c.width);
            r->rect = vertical ? ZOK_RECT{0, along, 40, size} : ZOK_RECT{along, 0, size, 40};
            r->nominee[0] = ZOK_NOMINEE{c.code, 800, 0};
            r->flags = c.flags;
            SetBoxNextIndex(r, base + c.next);
            charBox[base + c.pos] = r;
            const int16_t far = static_cast<int16_t>(c.x + c.width - 1);
            lastBox = vertical ? _BSBOX{0, 0, 39, far, 0, 0, nullptr, nullptr} : _BSBOX{0, 0, far, 39, 0, 0, nullptr, nullptr};
        }
    }

    // The run from base along `next` up to index end.
    std::vector<Out> Walk(int base, int end) {
        std::vector<Out> out;
        for (int i = base; i < end;) {
            const _ZOK_CandInf* r = charBox[i];
            if (!r) {
                ADD_FAILURE() << "no record at " << i;
                break;
            }
            out.push_back({r->nominee[0].code, static_cast<uint16_t>(r->nominee[0].code == kSpaceCode ? r->flags : 0)});
            const int next = static_cast<int>(GetBoxNextIndex(r));
            if (next <= i) {
                ADD_FAILURE() << "next does not advance at " << i;
                break;
            }
            i = next;
        }
        return out;
    }

    // A next piece whose first box starts gap dots after this piece's last box.
    void NextPiece(int gap, bool vertical = false) {
        const int16_t from = static_cast<int16_t>((vertical ? lastBox.y2 : lastBox.x2) + gap);
        const int16_t to = static_cast<int16_t>(from + 39);
        nextBox = vertical ? _BSBOX{0, from, 39, to, 0, 0, nullptr, nullptr} : _BSBOX{from, 0, to, 39, 0, 0, nullptr, nullptr};
        next.boxes = &nextBox;
        line.nextPiece = &next;
    }

    csLine line{};
    csLine next{};
    _LNINF region{};
    _BSBOX lastBox{};
    _BSBOX nextBox{};
};

TEST_F(BlankInsert, GapsBetweenCharacters) {
    struct Case {
        const char* name;
        std::vector<Char> chars;
        int n;
        std::vector<Out> run;
        int code = 0;
    };
    const Out kanji{kKanji, 0}, letter{kFullA, 0}, full{kSpaceCode, kFullBlank}, half{kSpaceCode, kHalfBlank};
    const Case cases[] = {
        // 90 dots against a cell of (40 + 44) / 2: four half cells, two full-width blanks.
        {"four half cells", {{0, 0, 40, kKanji, 0, 1}, {1, 130, 40, kKanji, 0, 2}}, 2, {kanji, full, full, kanji}},
        {"no gap", {{0, 0, 40, kKanji, 0, 1}, {1, 44, 40, kKanji, 0, 2}}, 2, {kanji, kanji}},
        // The word gap of a Latin run: one half-width blank.
        {"latin word gap",
         {{0, 0, 20, kFullA, kFlagLatinDigit, 1},
          {1, 22, 20, kFullA, kFlagLatinDigit, 2},
          {2, 44, 20, kFullA, kFlagLatinDigit, 3},
          {3, 76, 20, kFullA, kFlagLatinDigit, 4},
          {4, 98, 20, kFullA, kFlagLatinDigit, 5}},
         5,
         {letter, letter, letter, half, letter, letter}},
        // A dropped dot loses its position; the gap across it is counted once.
        {"dropped dot, close", {{0, 0, 40, kKanji, 0, 1}, {1, 42, 3, 0x8145, kCharDroppedMark, 2},
                                {2, 48, 40, kKanji, 0, 3}}, 3, {kanji, kanji}},
        {"dropped dot in a wide gap", {{0, 0, 40, kKanji, 0, 1}, {1, 60, 3, 0x8145, kCharDroppedMark, 2},
                                       {2, 130, 40, kKanji, 0, 3}}, 3, {kanji, full, full, kanji}},
        // A dropped dot that opens the piece: the next character takes the first slot.
        {"dropped first dot", {{0, 0, 3, 0x8145, kCharDroppedMark, 1}, {1, 10, 40, kKanji, 0, 2}}, 2, {kanji}},
        // A character of two boxes: its second position gives no cell.
        {"two-box character", {{0, 0, 40, kKanji, 0, 2}, {2, 130, 40, kKanji, 0, 3}}, 3, {kanji, full, full, kanji}},
        // The same gap down a vertical line.
        {"vertical, four half cells", {{0, 0, 40, kKanji, 0, 1}, {1, 130, 40, kKanji, 0, 2}}, 2,
         {kanji, full, full, kanji}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kBase = 20;
        for (int i = 0; i < 40; ++i) charBox[i] = nullptr;
        Place(kBase, c.chars, c.code == 1);
        const int used = CsInsertSpaces(&region, kBase, c.n, c.code);
        EXPECT_EQ(Walk(kBase, kBase + used), c.run);
        EXPECT_EQ(charBox[kBase + used], nullptr);
    }
}

TEST_F(BlankInsert, ShortPathIsCutBack) {
    constexpr int kBase = 10;
    // The path covers positions 0 .. 2; a stale chain waits at 4.
    Place(kBase, {{0, 0, 40, kKanji, 0, 1}, {1, 44, 40, kKanji, 0, 3}, {4, 200, 40, kKanji, 0, 5}});
    const int used = CsInsertSpaces(&region, kBase, 5, 0);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(Walk(kBase, kBase + used).size(), 2u);
    EXPECT_EQ(charBox[kBase + 4], nullptr);
}

TEST_F(BlankInsert, BlanksBeforeTheNextPiece) {
    struct Case {
        const char* name;
        int gap;
        int blanks;
        int code = 0;
    };
    // Units of (40 + 44) / 2 = 42 dots; codes 1 and 2 measure along y, 0 and 3 along x.
    const Case cases[] = {{"three units", 130, 3},         {"below one unit", 30, 0},
                          {"overlapping", -60, 0},         {"vertical", 130, 3, 1},
                          {"vertical variant", 130, 3, 2}, {"horizontal variant", 130, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kBase = 0;
        for (int i = 0; i < 20; ++i) charBox[i] = nullptr;
        const bool vertical = c.code == 1 || c.code == 2;
        Place(kBase, {{0, 0, 40, kKanji, 0, 1}}, vertical);
        NextPiece(c.gap, vertical);
        const int used = CsInsertSpaces(&region, kBase, 1, c.code);
        EXPECT_EQ(used, 1 + c.blanks);
        std::vector<Out> expected{{kKanji, 0}};
        for (int k = 0; k < c.blanks; ++k) expected.push_back({kSpaceCode, kFullBlank});
        EXPECT_EQ(Walk(kBase, kBase + used), expected);
    }
}

TEST_F(BlankInsert, BlanksBeforeTheNextPieceMustFitTheTable) {
    // Two characters at the table's end and a gap of twenty units: the
    // blanks would run past the last entry.
    const int base = ZOKCs_CHAR_MAX - 12;
    Place(base, {{0, 0, 40, kKanji, 0, 1}, {1, 44, 40, kKanji, 0, 2}});
    NextPiece(20 * 42 + 1);
    CsRecoveryGuard guard(kRecoveryArea);
    try {
        CsInsertSpaces(&region, base, 2, 0);
        ADD_FAILURE() << "no fatal error";
    } catch (const CsFatalException& e) {
        EXPECT_EQ(e.code, 518);
    }
    // With room for them the same piece gets its twenty blanks.
    for (int i = base; i < ZOKCs_CHAR_MAX; ++i) charBox[i] = nullptr;
    Place(0, {{0, 0, 40, kKanji, 0, 1}, {1, 44, 40, kKanji, 0, 2}});
    EXPECT_EQ(CsInsertSpaces(&region, 0, 2, 0), 22);
}

TEST_F(BlankInsert, OpeningBlanksOfAPiece) {
    line.lineFlags = 3;
    EXPECT_EQ(CsAddLineStartSpaces(&region, 5), 8);
    EXPECT_EQ(Walk(5, 8), (std::vector<Out>{{kSpaceCode, kFullBlank}, {kSpaceCode, kFullBlank}, {kSpaceCode, kFullBlank}}));
    line.lineFlags = 0x0400;  // no blanks in the low byte
    EXPECT_EQ(CsAddLineStartSpaces(&region, 5), 5);
    CsRecoveryGuard guard(kRecoveryArea);
    line.lineFlags = 3;
    try {
        CsAddLineStartSpaces(&region, ZOKCs_CHAR_MAX - 2);
        ADD_FAILURE() << "no fatal error";
    } catch (const CsFatalException& e) {
        EXPECT_EQ(e.code, 518);
    }
}

TEST_F(BlankInsert, NextOfARecordWhoseLastBoxWasDroppedWithNothingBefore) {
    // Position 0 dropped, position 1 kept at 7: the translated next is 7.
    CsPositionMap map{{kUnmapped, 7, 8}, {0, 1, 0}};
    EXPECT_EQ(CsMapNextIndex(map, 0, 2, 0, 1), 7);
    // With a kept chain at 0 the next follows its new position.
    CsPositionMap kept{{3, kUnmapped, 7}, {1, 0, 1}};
    EXPECT_EQ(CsMapNextIndex(kept, 0, 2, 0, 2), 3 + 1 + 1);
}

}  // namespace
