// The run of the table-line addition on hand-made pages: the tracing's
// edge cases, the calls out of order, the messages against iconv's CP932,
// and reads at the right and bottom edges of the page.
#include <gtest/gtest.h>
#include <iconv.h>

#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/lineadd/line_add.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/line_add_fixture.h"

namespace {
using lineadd::HandTable;
using testkit::Bitmap;

// iconv moves the pointers and lowers the counts as it converts, so the room left in the buffer
// tells how much was written, and the string is cut to that length.
std::string Cp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(4 * utf8.size() + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    iconv(cd, &in, &inLeft, &dst, &dstLeft);
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

struct Box {
    int x1, y1, x2, y2;
    bool operator==(const Box&) const = default;
};

// Keeps the order in which the components were found, so comparing two results checks the order of
// the tracing as well as the boxes.
std::vector<Box> TracedBoxes(const LineAddContext& c) {
    std::vector<Box> out;
    const LineAddBox* b = TaggedBoxes(c.traced);
    for (int i = 0; i < c.traced.count; ++i) out.push_back({b[i].x1, b[i].y1, b[i].x2, b[i].y2});
    return out;
}

// Init and every Add on the image; the context stays for inspection.
int TraceAll(HandTable& table, ZOK_IMAGE& image) {
    // Stops at the first status that is not 0 and returns it. The run is left in g_lineAddContext,
    // and the caller has to end it.
    int rows = -1;
    int status = AutoTableLineAddInit(table.get(), image.data, image.width, image.height, image.bytesPerRow, &rows);
    for (int i = 0; status == 0 && i < rows; ++i) status = AutoTableLineAdd(g_lineAddContext);
    return status;
}

// Ends a run without Term, so no lines are added to the table. The global must be cleared too,
// because the next Init replaces the run it finds there and would meet a freed one.
void DropRun() {
    FreeLineAddContext(g_lineAddContext);
    g_lineAddContext = nullptr;
}

// A frame of ruled lines around (0, 0)-(size - 1, size - 1).
void Frame(HandTable& t, int size) {
    t.HorizontalLine(0, 0, size - 1);
    t.HorizontalLine(size - 1, 0, size - 1);
    t.VerticalLine(0, 0, size - 1);
    t.VerticalLine(size - 1, 0, size - 1);
}

TEST(LineAddTrace, EdgeCases) {
    struct Case {
        const char* what;
        bool frame;
        std::vector<std::tuple<int, int, int, int>> blacks;  // filled rectangles x, y, w, h
        std::vector<Box> expected;
    };
    // The ruled line lies at y = 0, and x = 30 is far from both vertical lines, so the second and
    // third cases fix the limit: a dot 10 below the line is dropped and one 11 below is traced.
    // The ring spans 10 to 10 + 12 - 1 = 21, and the dot inside it gives no box of its own.
    const std::vector<Case> cases = {
        {"isolated dot, no ruled lines", false, {{20, 20, 1, 1}}, {{20, 20, 20, 20}}},
        {"dot 10 dots below a ruled line", true, {{30, 10, 1, 1}}, {}},
        {"dot 11 dots below a ruled line", true, {{30, 11, 1, 1}}, {{30, 11, 30, 11}}},
        {"ring with a dot inside, traced once", false,
         {{10, 10, 12, 1}, {10, 21, 12, 1}, {10, 10, 1, 12}, {21, 10, 1, 12}, {15, 15, 1, 1}},
         {{10, 10, 21, 21}}},
        {"two strokes side by side", false, {{5, 5, 3, 8}, {12, 5, 3, 8}}, {{5, 5, 7, 12}, {12, 5, 14, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap page(60, 60);
        HandTable table;
        // Without ruled lines the traced area comes from the table's box, 0 + 59. With the frame
        // that box stays zero and the area comes from the lines. Both must give 0 to 59.
        if (c.frame) Frame(table, 60);
        else table.SetBox(0, 0, 59, 59);
        for (auto [x, y, w, h] : c.blacks) page.FillRect(x, y, w, h);
        ASSERT_EQ(TraceAll(table, page.image()), 0);
        EXPECT_EQ(g_lineAddContext->left, 0);
        EXPECT_EQ(g_lineAddContext->right, 59);
        EXPECT_EQ(TracedBoxes(*g_lineAddContext), c.expected);
        DropRun();
    }
}

TEST(LineAddTrace, ManyRuledLinesReadAnErasedCopyWithTheSameResult) {
    std::mt19937 rng(29);
    Bitmap page = testkit::RandomBitmap(83, 60, rng, 12);
    HandTable many;
    // 80 line tables of 126 short segments each: 10080 ruled lines.
    for (int t = 0; t < 80; ++t) {
        // The remainder is taken before 5 is added, so y runs from 5 to 54; t = 8 gives 5 + 56 %
        // 50 = 11. Rows repeat from t = 50 on, so several tables share a position.
        _ZOK_lineTable* line = many.AddHorizontalTable(5 + t * 7 % 50);
        // The segments start at 0 to 39 and end at 42 at most, which leaves the right part of the
        // 83 columns without horizontal lines.
        for (int s = 0; s < 126; ++s) many.AddSegment(line, s % 40, s % 40 + 3, true);
    }
    many.VerticalLine(0, 0, 59);
    many.VerticalLine(82, 0, 59);
    ASSERT_EQ(TraceAll(many, page.image()), 0);
    // Shows that this many lines made the run use the copy; without it the comparison below would
    // set the search against itself.
    ASSERT_NE(g_lineAddContext->erased, nullptr);
    LineAddContext* withCopy = g_lineAddContext;
    g_lineAddContext = nullptr;
    // The same run answered by the search over the lines.
    uint8_t* copy = withCopy->erased;
    // GetTableDot answers from the copy when `erased` is set and searches the lines when it is
    // null, so switching the pointer compares both ways within one context. The loop goes one dot
    // beyond each side of the area.
    withCopy->erased = nullptr;
    for (int y = withCopy->top - 1; y <= withCopy->bottom + 1; ++y) {
        for (int x = withCopy->left - 1; x <= withCopy->right + 1; ++x) {
            int searched = -1, copied = -1;
            ASSERT_EQ(GetTableDot(withCopy, x, y, &searched), 0);
            withCopy->erased = copy;
            ASSERT_EQ(GetTableDot(withCopy, x, y, &copied), 0);
            withCopy->erased = nullptr;
            ASSERT_EQ(searched, copied) << x << "," << y;
        }
    }
    withCopy->erased = copy;
    const std::vector<Box> traced = TracedBoxes(*withCopy);
    EXPECT_FALSE(traced.empty());
    // Tracing again by the search gives the same components.
    int rows = 0;
    ResetTaggedArray(&withCopy->traced);
    // Has to be set again after the reset, because an append is refused when its size does not
    // match the element size.
    withCopy->traced.elementSize = sizeof(LineAddBox);
    ZOK2MemFree(withCopy->erased);
    // Cleared so that the rows are scanned by the search, and so that FreeLineAddContext does not
    // free the block a second time.
    withCopy->erased = nullptr;
    withCopy->currentRow = withCopy->top;
    rows = withCopy->bottom - withCopy->top;
    for (int i = 0; i < rows; ++i) ASSERT_EQ(ScanTableRow(withCopy), 0);
    EXPECT_EQ(TracedBoxes(*withCopy), traced);
    FreeLineAddContext(withCopy);
}

TEST(LineAddRun, CallsOutOfOrder) {
    Bitmap page(40, 40);
    page.FillRect(10, 10, 3, 3);
    HandTable table;
    table.SetBox(0, 0, 39, 39);
    // Add and Term without a run.
    EXPECT_EQ(AutoTableLineAdd(g_lineAddContext), 2);
    EXPECT_EQ(ZOK2AutoTableLineAdd(), 2);
    EXPECT_EQ(ZOK2AutoTableLineAddTerm(), 2);
    // A second Init replaces the first run (ASan sees no leak).
    int rows = 0;
    ZOK_IMAGE& im = page.image();
    ASSERT_EQ(AutoTableLineAddInit(table.get(), im.data, im.width, im.height, im.bytesPerRow, &rows), 0);
    ASSERT_EQ(AutoTableLineAdd(g_lineAddContext), 0);
    ASSERT_EQ(AutoTableLineAddInit(table.get(), im.data, im.width, im.height, im.bytesPerRow, &rows), 0);
    // The count is bottom - top = 39 - 0, one less than the number of rows from 0 to 39.
    EXPECT_EQ(rows, 39);
    // rowCount + 1 calls: the last gives 2, and Term then adds nothing.
    for (int i = 0; i < rows; ++i) ASSERT_EQ(AutoTableLineAdd(g_lineAddContext), 0);
    EXPECT_EQ(AutoTableLineAdd(g_lineAddContext), 2);
    // The refused call keeps the run alive, so its message can still be read; it is Term that
    // frees the context and clears the global.
    EXPECT_EQ(std::string(g_lineAddContext->message), Cp932("AutoTableLineAdd: 呼出し回数が多すぎます"));
    const ZOK_TABLECTL before = *table.get();
    EXPECT_EQ(ZOK2AutoTableLineAddTerm(), 0);  // the passes would give 17 or 18 here
    EXPECT_EQ(std::memcmp(&before, table.get(), sizeof before), 0);
    EXPECT_EQ(g_lineAddContext, nullptr);
    EXPECT_EQ(ZOK2AutoTableLineAddTerm(), 2);
    // Too few Add calls: Term ends the run without adding.
    ASSERT_EQ(AutoTableLineAddInit(table.get(), im.data, im.width, im.height, im.bytesPerRow, &rows), 0);
    ASSERT_EQ(AutoTableLineAdd(g_lineAddContext), 0);
    EXPECT_EQ(ZOK2AutoTableLineAddTerm(), 0);
}

TEST(LineAddRun, MarkerAndMessagesAreCp932) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kTaggedMarker)), Cp932("この情報は有効"));
    // Seven characters of two bytes each, plus the terminating zero.
    EXPECT_EQ(sizeof kTaggedMarker, 15u);
    struct Case {
        const char* text;
        std::function<void(LineAddContext*)> provoke;
    };
    // One byte is enough for the image, since each case is to be refused by a check before a dot
    // is read.
    uint8_t dot = 0;
    // All zero, so it lacks the marker that ResetTaggedArray gives an array; an append to it is
    // refused with another message than a null pointer.
    TaggedArray unmarked{};
    const std::vector<Case> cases = {
        {"配列追加：配列情報引数のポインタが不正です", [](LineAddContext* c) { AppendToTaggedArray(c, nullptr, c, 4); }},
        {"配列追加：追加データ引数が不正です", [](LineAddContext* c) { AppendToTaggedArray(c, &c->traced, nullptr, 4); }},
        {"配列追加：追加データサイズ引数が不正です", [](LineAddContext* c) { AppendToTaggedArray(c, &c->traced, c, 0); }},
        {"配列追加：配列情報引数が不正です", [&](LineAddContext* c) { AppendToTaggedArray(c, &unmarked, c, 4); }},
        {"配列追加：追加データサイズ引数が不正です", [](LineAddContext* c) { AppendToTaggedArray(c, &c->traced, c, 4); }},
        {"画像データのポインタが不正です", [](LineAddContext* c) { c->rows = nullptr; ValidateLineAddContext(c); }},
        {"画像データの幅が不正です", [](LineAddContext* c) { c->width = 0; ValidateLineAddContext(c); }},
        {"画像データの高さが不正です", [](LineAddContext* c) { c->height = -1; ValidateLineAddContext(c); }},
        {"画像データの幅方向のバイト数が不正です", [](LineAddContext* c) { c->bytesPerRow = 0; ValidateLineAddContext(c); }},
        {"矩形領域の左位置の値が不正です", [](LineAddContext* c) { c->left = -2; ValidateLineAddContext(c); }},
        {"矩形領域の上位置の値が不正です", [](LineAddContext* c) { c->top = 41; ValidateLineAddContext(c); }},
        {"矩形領域の右位置の値が不正です(right < 0)", [](LineAddContext* c) { c->right = 0; ValidateLineAddContext(c); }},
        {"矩形領域の右位置の値が不正です(right > width)", [](LineAddContext* c) { c->right = 41; ValidateLineAddContext(c); }},
        {"矩形領域の下位置の値が不正です", [](LineAddContext* c) { c->bottom = 41; ValidateLineAddContext(c); }},
        {"ドット値受取用領域のポインタが不正です", [](LineAddContext* c) { GetTableDot(c, 1, 1, nullptr); }},
        {"AutoTableLineAdd: 初期化が終了していません", [](LineAddContext* c) { c->initialised = 0; AutoTableLineAdd(c); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // A fresh, valid context for each case, so the message can only come from the one value
        // that the case spoils. With an element size of 8, the append of 4 bytes is a mismatch.
        LineAddContext c{};
        c.rows = &dot;
        c.width = c.height = 40;
        c.bytesPerRow = 6;
        c.right = c.bottom = 39;
        c.initialised = 1;
        ResetTaggedArray(&c.traced);
        c.traced.elementSize = 8;
        k.provoke(&c);
        EXPECT_EQ(std::string(c.message), Cp932(k.text));
        ZOK2MemFree(c.traced.elements);
    }
}

// A page whose rows end exactly at the last byte, black along its right and
// bottom edges, and a table box that reaches both: every read stays inside
// (the sanitizer build sees any read past the block).
TEST(LineAddRun, BoxOnTheRightAndBottomEdgesReadsInsideThePage) {
    constexpr int kWidth = 64, kHeight = 30, kBytes = kWidth / 8;
    auto* rows = static_cast<uint8_t*>(ZOK2MemAlloc(kBytes * kHeight));
    std::memset(rows, 0, kBytes * kHeight);
    for (int y = 0; y < kHeight; ++y) rows[y * kBytes + kBytes - 1] |= 0x01;
    std::memset(rows + (kHeight - 1) * kBytes, 0xFF, kBytes);
    HandTable table;
    table.SetBox(-1, 0, 0, kHeight);  // left -1 becomes 0, right -1 the page width
    int count = 0;
    ASSERT_EQ(AutoTableLineAddInit(table.get(), rows, kWidth, kHeight, kBytes, &count), 0);
    // Both limits lie one past the last dot (63 and 29), so the tracing itself has to keep its
    // reads inside the block.
    EXPECT_EQ(g_lineAddContext->right, kWidth);
    EXPECT_EQ(g_lineAddContext->bottom, kHeight);
    for (int i = 0; i < count; ++i) ASSERT_EQ(AutoTableLineAdd(g_lineAddContext), 0);
    // The right column and the bottom row meet in the corner and form one component: the column
    // gives top 0 and right 63, the row gives left 0 and bottom 29.
    EXPECT_EQ(TracedBoxes(*g_lineAddContext), (std::vector<Box>{{0, 0, kWidth - 1, kHeight - 1}}));
    int dot = -1;
    EXPECT_EQ(GetTableDot(g_lineAddContext, kWidth, 3, &dot), 0);
    EXPECT_EQ(dot, 0);
    EXPECT_EQ(GetTableDot(g_lineAddContext, 3, kHeight, &dot), 0);
    EXPECT_EQ(dot, 0);
    DropRun();
    ZOK2MemFree(rows);
}

}  // namespace

namespace {

// Every allocation of a run failing in turn: Init, Add and Term answer 1
// (or, past the last allocation, the passes' own status: no page here), and
// nothing stays allocated.
TEST(LineAddRun, EachMemoryFailureGives1AndLeaksNothing) {
    Bitmap page(90, 60);
    // 14 separate strokes, 3 dots wide with gaps of 3. Rows 20 to 28 are more than 10 dots from
    // the ruled lines at 2 and 57, so those lines do not swallow them.
    for (int x = 5; x < 85; x += 6) page.FillRect(x, 20, 3, 9);
    HandTable table;
    table.HorizontalLine(2, 2, 87);
    table.HorizontalLine(57, 2, 87);
    table.VerticalLine(2, 2, 57);
    table.VerticalLine(87, 2, 57);
    ZOK_IMAGE& im = page.image();
    // Round n makes the nth request fail. The loop ends with the first round that asks for fewer
    // than n blocks, since by then each request has failed once.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        const long live = ZOKBasisLiveBlocks();
        const long asked = ZOKBasisAllocationRequests();
        ZOKBasisFailAllocation(n);
        int rows = 0;
        int status = AutoTableLineAddInit(table.get(), im.data, im.width, im.height, im.bytesPerRow, &rows);
        for (int i = 0; status == 0 && i < rows; ++i) status = AutoTableLineAdd(g_lineAddContext);
        // Term is called after a failed Init or Add as well, whenever a context exists, because it
        // has to free what the run holds. It takes the context as an argument, so the global is
        // cleared by hand.
        const int term = g_lineAddContext != nullptr ? AutoTableLineAddTerm(g_lineAddContext) : -1;
        g_lineAddContext = nullptr;
        const bool failed = ZOKBasisAllocationRequests() - asked >= n;
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), live);
        if (!failed) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(term, 18);  // no page for the copy image
            break;
        }
        // The failure may hit Init or Add, which gives status 1, or fall within Term, which then
        // answers 1 or the 18 of a missing page.
        EXPECT_TRUE(status == 1 || (status == 0 && (term == 1 || term == 18))) << status << " " << term;
        ASSERT_LT(n, 200);
    }
}

}  // namespace
