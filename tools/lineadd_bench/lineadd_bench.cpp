// Bench of the table-line addition: a table page at 300 dpi with its outer
// frame and inner vertical lines ruled, the inner horizontal lines left
// out and a block of ink in every cell. It times the tracing (Init and one
// Add per row) and each step of the line inference up to the segment
// lists; the engine's rebuild is not part of the figures.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "pagehub/src/lineadd/line_add.h"
#include "platform/basis/process/memory.h"

namespace {
// The blocks of ink are smaller than the cells, so they touch neither the rules nor each other.
constexpr int kCellWidth = 150;  // dots at 300 dpi: half an inch
constexpr int kCellHeight = 60;  // a fifth of an inch
constexpr int kMargin = 20;
constexpr int kInkWidth = 80;
constexpr int kInkHeight = 24;

// A bitmap of one bit per dot, the leftmost dot in the high bit: x = 10 sets mask 0x20 in byte 1
// of its row. Fill does no clipping, so rectangles must lie within the page.
struct Page {
    int width, height, bytesPerRow;
    std::vector<uint8_t> rows;
    void Fill(int x, int y, int w, int h) {
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) rows[size_t(yy) * bytesPerRow + xx / 8] |= uint8_t(0x80u >> (xx % 8));
    }
};

// Owns the line records that `h` and `v` point to. Deques are used because appending at the end
// leaves earlier elements in place; a growing vector would move them and break the stored
// pointers.
struct Table {
    ZOK_TABLECTL control{};
    ZOK_LineTables h{}, v{};
    std::deque<_ZOK_lineTable> tables;
    std::deque<ZOK_line> segments;
    // Records one ruled line as a table entry with a single segment. `at` is the fixed coordinate,
    // y for a horizontal line and x for a vertical one, yet it goes into t.y in both cases; `from`
    // and `to` are inclusive ends.
    void Add(ZOK_LineTables* set, int at, int from, int to, bool horizontal) {
        tables.emplace_back();
        _ZOK_lineTable& t = tables.back();
        std::memset(&t, 0, sizeof t);
        t.y = int16_t(at);
        segments.emplace_back();
        ZOK_line& s = segments.back();
        std::memset(&s, 0, sizeof s);
        if (horizontal) {
            s.x1 = int16_t(from), s.x2 = int16_t(to), s.y1 = s.y2 = int16_t(at);
        } else {
            s.y1 = int16_t(from), s.y2 = int16_t(to), s.x1 = s.x2 = int16_t(at);
        }
        // The memset above left maxIndex at zero, so the segment lands in slot 0 and the count
        // becomes 1.
        t.line[t.maxIndex++] = &s;
        set->table[set->count++] = &t;
    }
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The page is drawn and described twice, as dots in `page` and as line records in `t`, and the two
// must agree. For 5 x 5 cells it measures 791 x 341 dots, with the frame running from 20 to 770
// across and from 20 to 320 down.
void RunCase(int columns, int rowsOfCells) {
    Page page;
    page.width = 2 * kMargin + columns * kCellWidth + 1;
    page.height = 2 * kMargin + rowsOfCells * kCellHeight + 1;
    // Rows are padded to whole 16-bit units: 791 dots need 50 of them, so 100 bytes.
    page.bytesPerRow = (page.width + 15) / 16 * 2;
    page.rows.assign(size_t(page.bytesPerRow) * page.height, 0);
    Table t;
    t.control.hltables = &t.h;
    t.control.vltables = &t.v;
    const int right = kMargin + columns * kCellWidth, bottom = kMargin + rowsOfCells * kCellHeight;
    t.Add(&t.h, kMargin, kMargin, right, true);
    t.Add(&t.h, bottom, kMargin, right, true);
    page.Fill(kMargin, kMargin, right - kMargin + 1, 1);
    page.Fill(kMargin, bottom, right - kMargin + 1, 1);
    // Runs to `columns` inclusive, since n columns have n + 1 vertical rules; the first and last
    // close the frame.
    for (int c = 0; c <= columns; ++c) {
        const int x = kMargin + c * kCellWidth;
        t.Add(&t.v, x, kMargin, bottom, false);
        page.Fill(x, kMargin, 1, bottom - kMargin + 1);
    }
    // Centres the ink in its cell, 35 dots from the left rule and 18 from the top one.
    for (int r = 0; r < rowsOfCells; ++r)
        for (int c = 0; c < columns; ++c)
            page.Fill(kMargin + c * kCellWidth + (kCellWidth - kInkWidth) / 2,
                      kMargin + r * kCellHeight + (kCellHeight - kInkHeight) / 2, kInkWidth, kInkHeight);

    auto start = std::chrono::steady_clock::now();
    // `start` is reset before each step, while `whole` keeps the beginning for the total, which
    // therefore also includes the printing in between.
    auto whole = start;
    int count = 0;
    // Supplies the number of Add calls through `count`; the context they work on is taken from
    // g_lineAddContext.
    AutoTableLineAddInit(&t.control, page.rows.data(), page.width, page.height, page.bytesPerRow, &count);
    for (int i = 0; i < count; ++i) AutoTableLineAdd(g_lineAddContext);
    LineAddContext* c = g_lineAddContext;
    std::printf("%d x %d cells (%d x %d dots): trace %.4f s", columns, rowsOfCells, page.width, page.height,
                Seconds(start));
    struct Step {
        const char* name;
        void (*run)(LineAddContext*);
    };
    // The steps share one context and run in this order, with a merge after each of the two
    // expansions. The lambdas adapt two functions to the plain pointer type of `run`.
    const Step steps[] = {
        {"BuildBoxList", [](LineAddContext* x) { BuildBoxList(x); }},
        {"ExpandBoxesByHalf", ExpandBoxesByHalf},
        {"MergeOverlappingBoxes", MergeOverlappingBoxes},
        {"ExpandBoxesBy3", ExpandBoxesBy3},
        {"MergeOverlappingBoxes", MergeOverlappingBoxes},
        {"GrowBoxes", GrowBoxes},
        {"AlignFacingSides", AlignFacingSides},
        {"FitBoxCorners", [](LineAddContext* x) { FitBoxCorners(x); }},
    };
    for (const Step& s : steps) {
        start = std::chrono::steady_clock::now();
        s.run(c);
        std::printf(", %s %.4f s", s.name, Seconds(start));
    }
    SegmentList h{}, v{};
    start = std::chrono::steady_clock::now();
    CollectSegments(c, &h, &v);
    std::printf(", CollectSegments %.4f s; whole %.4f s\n", Seconds(start), Seconds(whole));
    FreeSegmentList(&h);
    FreeSegmentList(&v);
    // The context is released only after the last step that uses it, and the global is cleared so
    // that no stale pointer remains for the next case.
    FreeLineAddContext(c);
    g_lineAddContext = nullptr;
}
}  // namespace

// Grids of 25, 200 and 800 cells show how the times grow; the largest page is 6041 x 1241 dots, so
// its coordinates still fit the int16_t fields.
int main() {
    RunCase(5, 5);
    RunCase(20, 10);
    RunCase(40, 20);
    return 0;
}
