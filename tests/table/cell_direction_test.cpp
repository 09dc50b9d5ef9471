// The writing direction of a cell: hand-placed character boxes for the
// shape rule, the small-component rule and the one-line rule, the gap rule
// between two columns or two lines (level and under a 5-degree table
// skew), memory shortage, and cells set from a real Japanese face by the
// page setter in lines and in columns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kanji/imagelib/image/label.h"
#include "kanji/table/cells/cell_direction.h"
#include "tests/kit/allocation_failure.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A chain of component boxes and their bounding rectangle.
struct Boxes {
    std::vector<_OUTBOX> boxes;
    int x = 0, y = 0, w = 0, h = 0;

    void Add(int x1, int y1, int width, int height) {
        _OUTBOX b{};
        b.x1 = static_cast<int16_t>(x1), b.y1 = static_cast<int16_t>(y1);
        b.x2 = static_cast<int16_t>(x1 + width - 1), b.y2 = static_cast<int16_t>(y1 + height - 1);
        boxes.push_back(b);
    }
    // A grid of `size` squares: `lines` lines of `perLine` characters,
    // characters `pitch` apart along a line and lines `lineStep` apart;
    // vertical: lines are columns from the right.
    void Grid(bool vertical, int lines, int perLine, int size, int pitch, int lineStep) {
        for (int l = 0; l < lines; ++l)
            for (int i = 0; i < perLine; ++i) {
                if (vertical)
                    Add(100 + (lines - 1 - l) * lineStep, 100 + i * pitch, size, size);
                else
                    Add(100 + i * pitch, 100 + l * lineStep, size, size);
            }
    }
    // Turns every box about (cx, cy) by `degrees` clockwise (its corner moves).
    void Turn(double degrees) {
        const double a = degrees * kPi / 180.0, cx = 300, cy = 300;
        for (_OUTBOX& b : boxes) {
            const int bw = b.x2 - b.x1, bh = b.y2 - b.y1;
            const double dx = b.x1 - cx, dy = b.y1 - cy;
            b.x1 = static_cast<int16_t>(std::lround(cx + dx * std::cos(a) - dy * std::sin(a)));
            b.y1 = static_cast<int16_t>(std::lround(cy + dx * std::sin(a) + dy * std::cos(a)));
            b.x2 = static_cast<int16_t>(b.x1 + bw), b.y2 = static_cast<int16_t>(b.y1 + bh);
        }
    }
    const _OUTBOX* Chain() {
        for (size_t i = 0; i < boxes.size(); ++i) boxes[i].next = i + 1 < boxes.size() ? &boxes[i + 1] : nullptr;
        int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
        for (const _OUTBOX& b : boxes) {
            x1 = std::min<int>(x1, b.x1), y1 = std::min<int>(y1, b.y1);
            x2 = std::max<int>(x2, b.x2), y2 = std::max<int>(y2, b.y2);
        }
        x = x1, y = y1, w = x2 - x1 + 1, h = y2 - y1 + 1;
        return boxes.empty() ? nullptr : &boxes[0];
    }
    int Judge(int32_t co = 10000, int32_t si = 0) {
        const _OUTBOX* chain = Chain();
        return ZOKTBF_JudgeCharDirect(chain, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                                      static_cast<int16_t>(h), co, si);
    }
};

TEST(CellDirectionTest, HandPlacedCells) {
    struct Case {
        const char* name;
        bool vertical;
        int lines, perLine, size, pitch, lineStep;
        int want;
    };
    const Case cases[] = {
        // Components of 20 dots and less are no characters: horizontal,
        // though the shape alone would say vertical.
        {"20-dot column", true, 1, 8, 20, 24, 0, 0},
        {"21-dot column", true, 1, 8, 21, 25, 0, 1},
        // Narrow cells (w not above 1.5 e) go by their shape.
        {"one column of four", true, 1, 4, 30, 34, 0, 1},
        {"two characters, 1.5 times as high", true, 1, 2, 30, 15, 0, 0},
        {"two characters, just higher", true, 1, 2, 30, 16, 0, 1},
        {"a single character", false, 1, 1, 30, 0, 0, 0},
        // One line: one character-sized run of rows, horizontal even though
        // its columns are character-like too.
        {"one line of four", false, 1, 4, 30, 35, 0, 0},
        // Two lines or columns: the smaller gap lies between characters.
        {"two lines", false, 2, 4, 30, 35, 60, 0},
        {"two columns", true, 2, 4, 30, 35, 60, 1},
        {"three columns", true, 3, 5, 30, 34, 55, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Boxes b;
        b.Grid(k.vertical, k.lines, k.perLine, k.size, k.pitch, k.lineStep);
        EXPECT_EQ(b.Judge(), k.want);
    }
}

TEST(CellDirectionTest, TableSkewIsUndone) {
    const double degrees = 5.0;
    const int32_t co = static_cast<int32_t>(std::lround(std::cos(degrees * kPi / 180.0) * 10000));
    const int32_t si = static_cast<int32_t>(std::lround(-std::sin(degrees * kPi / 180.0) * 10000));
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical);
        Boxes b;
        b.Grid(vertical, 2, 6, 30, 34, 60);
        b.Turn(degrees);
        EXPECT_EQ(b.Judge(co, si), vertical ? 1 : 0);
    }
}

TEST(CellDirectionTest, ShortMemoryAnswersHorizontal) {
    Boxes b;
    b.Grid(true, 2, 4, 30, 35, 60);
    ASSERT_EQ(b.Judge(), 1);
    const long live = ZOKBasisLiveBlocks();
    for (int n : {1, 2}) {
        ZOKBasisFailAllocation(n);
        EXPECT_EQ(b.Judge(), 0) << n;
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), live);
    }
}

// Cells set by the page setter from the first training face, labelled by
// the engine's labeller: lines give 0, columns 1.
TEST(CellDirectionTest, RenderedCells) {
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty()) GTEST_SKIP() << "no Japanese font";
    zokglyphs::Renderer renderer;
    ASSERT_TRUE(renderer.Open(fonts.front()));
    struct Case {
        const char* text;
        bool vertical;
    };
    const Case cases[] = {
        {"東京都千代田区", false}, {"会議室の予定\n申込書の提出", false}, {"山田太郎", true},
        {"縦書きの文字\n表の中の列", true}, {"合計金額", true},      {"日本語", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        zokglyphs::PageLayout layout;
        layout.vertical = k.vertical;
        layout.pixelSize = 44;
        zokglyphs::SetPage page = zokglyphs::SetText(renderer, k.text, layout);
        ASSERT_TRUE(page.ok) << page.error;
        _OUTBOX* boxes = nullptr;
        ASSERT_EQ(Ocr2GetRect(page.image.data, static_cast<int16_t>(page.image.bytesPerRow / 2), 0, 0,
                              page.image.width, page.image.height, &boxes),
                  1);
        int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
        for (const _OUTBOX* b = boxes; b != nullptr; b = b->next) {
            x1 = std::min<int>(x1, b->x1), y1 = std::min<int>(y1, b->y1);
            x2 = std::max<int>(x2, b->x2), y2 = std::max<int>(y2, b->y2);
        }
        EXPECT_EQ(ZOKTBF_JudgeCharDirect(boxes, static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                                         static_cast<int16_t>(x2 - x1 + 1), static_cast<int16_t>(y2 - y1 + 1), 10000,
                                         0),
                  k.vertical ? 1 : 0);
        ZOK2CsLabelFree();
    }
}

}  // namespace
