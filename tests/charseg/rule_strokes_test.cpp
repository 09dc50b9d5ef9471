// Rule strokes through a line: mean runs of a box, the stroke tests, the
// erasing with its saved bytes, and the removal on hand-built lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kanji/charseg/rules/rule_strokes.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/imagelib/image/label.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

class RuleStrokes : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
    }
    void TearDown() override {
        CsFreeWorkMemory();
        ZOK2CsLabelFree();
    }
};

_BSBOX Box(int x1, int y1, int x2, int y2) {
    _BSBOX b{};
    b.x1 = static_cast<int16_t>(x1), b.y1 = static_cast<int16_t>(y1);
    b.x2 = static_cast<int16_t>(x2), b.y2 = static_cast<int16_t>(y2);
    return b;
}

std::vector<uint8_t> Bytes(const Bitmap& b) {
    const ZOK_IMAGE& i = b.image();
    return std::vector<uint8_t>(i.data, i.data + i.bytesPerRow * i.height);
}

struct Components {
    int count = 0;
    std::vector<_OUTBOX> boxes;
};

Components Collect(const _OUTBOX* list) {
    Components c;
    for (; list; list = list->next, ++c.count) c.boxes.push_back(*list);
    return c;
}

TEST_F(RuleStrokes, MeanRunsOfABox) {
    struct Case {
        std::vector<std::string> art;
        int x, y, w, h;
        int rows, columns;
    };
    const Case cases[] = {
        // A run over the byte boundary (dots 6..9) counts once.
        {{"......####......", "......####......"}, 0, 0, 16, 2, 1, 0},
        // Two runs per row; the box ends before the third one.
        {{"##..##....##....", "##..##....##...."}, 0, 0, 10, 2, 2, 0},
        {{"##..##....##....", "##..##....##...."}, 0, 0, 12, 2, 3, 0},
        // Columns: three runs down each column of a striped box.
        {{"###", "...", "###", "...", "###"}, 0, 0, 3, 5, 0, 3},
        {{"#.#", "#.#", "#.#"}, 0, 0, 3, 3, 2, 0},
    };
    for (const Case& c : cases) {
        const Bitmap b = testkit::FromAscii(c.art);
        const ZOK_IMAGE& i = b.image();
        EXPECT_EQ(CsMeanRowRuns(c.x, c.y, c.w, c.h, i.data, i.bytesPerRow), c.rows) << c.art[0];
        EXPECT_EQ(CsMeanColumnRuns(c.x, c.y, c.w, c.h, i.data, i.bytesPerRow), c.columns) << c.art[0];
        EXPECT_EQ(CsHasManyRuns(c.x, c.y, c.w, c.h, i.data, i.bytesPerRow, 0), c.rows > 1 ? 1 : 0);
        EXPECT_EQ(CsHasManyRuns(c.x, c.y, c.w, c.h, i.data, i.bytesPerRow, 1), c.columns > 1 ? 1 : 0);
    }
    EXPECT_EQ(CsMeanRowRuns(0, 0, 0, 2, nullptr, 2), 0);
}

// Two square outlines (2 dots thick) side by side on an underline 3 dots
// thick that touches both.
Bitmap Underlined(int underlineRows = 3) {
    Bitmap b(80, 40);
    for (int x0 : {10, 40}) {
        b.FillRect(x0, 5, 20, 2), b.FillRect(x0, 23, 20, 2);
        b.FillRect(x0, 5, 2, 20), b.FillRect(x0 + 18, 5, 2, 20);
    }
    b.FillRect(8, 25, 54, underlineRows);
    return b;
}

// The same turned for a vertical column: a side line 3 dots wide to the
// right, touching both characters.
Bitmap SideLined() {
    Bitmap b(64, 100);
    for (int y0 : {5, 50}) {
        b.FillRect(5, y0, 36, 2), b.FillRect(5, y0 + 34, 36, 2);
        b.FillRect(5, y0, 2, 36), b.FillRect(39, y0, 2, 36);
    }
    b.FillRect(41, 3, 3, 86);
    return b;
}

TEST_F(RuleStrokes, StrokeTests) {
    // 95 % of the bottom row black, but its fully black blocks (21 of 25)
    // cover only 84 % of the box.
    Bitmap partial(112, 16);
    partial.FillRect(0, 0, 100, 2);
    partial.FillRect(0, 15, 84, 1);
    for (int x = 84; x < 100; x += 4) partial.FillRect(x, 15, 3, 1);
    // A rule of 100 or of 101 blocks of 3 dots under a box 12 dots high.
    Bitmap blocks(320, 12);
    blocks.FillRect(0, 9, 303, 3);
    struct Case {
        const char* name;
        const Bitmap* image;
        _BSBOX box;
        int found;
        int block;
    };
    const Bitmap underlined = Underlined();
    const Bitmap eightHigh = [] {
        Bitmap b(64, 8);
        b.FillRect(0, 7, 40, 1);
        return b;
    }();
    const Case cases[] = {
        {"underline", &underlined, Box(8, 5, 61, 27), kRuleFound, 5},
        {"no solid row", &underlined, Box(8, 5, 61, 24), kNoRule, -1},
        {"blocks short of 91 %", &partial, Box(0, 0, 99, 15), kNoRule, 4},
        {"100 blocks", &blocks, Box(0, 0, 299, 11), kRuleFound, 3},
        {"101 blocks", &blocks, Box(0, 0, 302, 11), kNoRule, 3},
        {"8 high is one block", &eightHigh, Box(0, 0, 39, 7), kRuleFound, 8},
    };
    for (const Case& c : cases) {
        histBlock = -1;
        EXPECT_EQ(CsFindRuleH(&c.box, &c.image->image()), c.found) << c.name;
        EXPECT_EQ(histBlock, c.block) << c.name;
    }
    const Bitmap side = SideLined();
    const _BSBOX column = Box(5, 3, 43, 88);
    EXPECT_EQ(CsFindRuleV(&column, &side.image()), kRuleFound);
    EXPECT_EQ(histBlock, 8);
    const _BSBOX left = Box(5, 3, 40, 88);
    EXPECT_EQ(CsFindRuleV(&left, &side.image()), kNoRule);
}

TEST_F(RuleStrokes, ThickStrokesAreKept) {
    // A solid bar is a stroke along its whole height: never erased.
    Bitmap bar(64, 12);
    bar.FillRect(0, 0, 48, 12);
    const std::vector<uint8_t> before = Bytes(bar);
    const _BSBOX box = Box(0, 0, 47, 11);
    ASSERT_EQ(CsFindRuleH(&box, &bar.image()), kRuleFound);
    EXPECT_EQ(CsEraseRuleH(&box, &bar.image()), kEraseTooThick);
    EXPECT_EQ(Bytes(bar), before);
    EXPECT_EQ(csBackUpIndexLast, -1);

    Bitmap tall(64, 100);
    tall.FillRect(0, 0, 40, 100);
    const _BSBOX column = Box(0, 0, 39, 99);
    ASSERT_EQ(CsFindRuleV(&column, &tall.image()), kRuleFound);
    EXPECT_EQ(CsEraseRuleV(&column, &tall.image()), kEraseTooThick);
}

TEST_F(RuleStrokes, SavedBytesAndTheirLimits) {
    Bitmap b(128, 4);
    b.FillRect(0, 0, 128, 4);
    const std::vector<uint8_t> before = Bytes(b);
    struct Case {
        const char* name;
        int imageLast;  // bytes already in use
        int indexLast;  // ranges already in use
        int result;
        int cleared;    // bytes of the row cleared
    };
    const Case cases[] = {
        {"whole range", -1, -1, kEraseDone, 10},
        {"cut at 4,200 bytes", kBackUpImageBytes - 6, -1, kEraseBytesFull, 5},
        {"1,000 ranges", -1, kBackUpIndexEntries - 1, kEraseRangesFull, 0},
    };
    for (const Case& c : cases) {
        csBackUpImageLast = c.imageLast;
        csBackUpIndexLast = c.indexLast;
        EXPECT_EQ(CsSaveAndClear(&b.image(), 2, 3, 12), c.result) << c.name;
        int cleared = 0;
        for (int k = 0; k < b.image().bytesPerRow; ++k) cleared += b.image().data[2 * b.image().bytesPerRow + k] == 0;
        EXPECT_EQ(cleared, c.cleared) << c.name;
        if (c.indexLast < 0) {
            // Only the range written here is restored: the earlier ones are
            // dropped so that the test writes back nothing else.
            csBackUpIndexLast = 0;
            CsRestoreErased(&b.image());
        } else {
            csBackUpIndexLast = -1;
        }
        EXPECT_EQ(Bytes(b), before) << c.name;
        EXPECT_EQ(csBackUpImageLast, -1) << c.name;
    }
}

TEST_F(RuleStrokes, CharactersComeApartAndTheImageIsKept) {
    struct Case {
        const char* name;
        Bitmap image;
        _BSBOX box;
        bool vertical;
        int charSize;
        int replaced;
        int components;
    };
    Case cases[] = {
        {"underline", Underlined(), Box(8, 5, 61, 27), false, 20, 1, 2},
        {"side line", SideLined(), Box(5, 3, 43, 88), true, 36, 1, 2},
        // A box 7 dots high (horizontal) or 38 wide (vertical) is not tested.
        {"7 high", Underlined(), Box(8, 21, 61, 27), false, 6, 0, 0},
        {"38 wide", SideLined(), Box(6, 3, 43, 88), true, 30, 0, 0},
        // The stroke is thicker than half the box: kept.
        {"thick underline", Underlined(12), Box(8, 5, 61, 36), false, 20, 0, 0},
    };
    for (Case& c : cases) {
        const std::vector<uint8_t> before = Bytes(c.image);
        _BSBOX box = c.box;
        csLine line{};
        line.boxes = &box;
        line.charWidth = line.charHeight = static_cast<int16_t>(c.charSize);
        const int code = c.vertical ? kRuleCodeV : kRuleCodeH;
        const int replaced = c.vertical ? CsSeparateRuleStrokesV(&line, code, &c.image.image())
                                        : CsSeparateRuleStrokesH(&line, code, &c.image.image());
        EXPECT_EQ(replaced, c.replaced) << c.name;
        EXPECT_EQ(Bytes(c.image), before) << c.name;
        if (!replaced) {
            EXPECT_EQ(line.boxes, &box) << c.name;
            continue;
        }
        const Components found = Collect(line.outBoxes);
        ASSERT_EQ(found.count, c.components) << c.name;
        for (int k = 0; k < found.count; ++k) {
            const _OUTBOX& o = found.boxes[k];
            // Each character alone, in reading order.
            if (c.vertical) {
                EXPECT_GE(o.y1, k == 0 ? 5 : 50) << c.name;
                EXPECT_LE(o.y2, k == 0 ? 40 : 85) << c.name;
            } else {
                EXPECT_GE(o.x1, k == 0 ? 10 : 40) << c.name;
                EXPECT_LE(o.x2, k == 0 ? 29 : 59) << c.name;
            }
        }
    }
}

}  // namespace
