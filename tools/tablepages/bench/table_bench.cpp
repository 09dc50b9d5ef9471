// table_bench: quality and speed of table structure recognition on tables
// drawn by the table page maker and turned by ImageMagick. Six families of
// rule styles, grids of 2-8 rows and 2-6 columns at 300 dpi with Japanese
// words and digits in the cells, merged ranges in half of the tables, and
// skews of 0, +-0.3, +-0.6 and +-1 degree, from a fixed seed. Per family and
// skew it prints the share of tables whose cell grid is exactly right, the
// mean and largest error of the line spacings, and the median and largest
// milliseconds per table; then the peak memory of the process, and the
// layout share (layout_share.h) over as many pages per case.
//
//   cmake --build <build> --target table_bench
//   table_bench [tables per family and skew (default 12)] [scratch directory]
//   table_bench cells [tables per family (default 12)] [scratch directory]
// The cells mode (cell_bench.h) reads the cells with the engine started
// from the generated dictionaries (ZOK_DICT_DIR), then prints the cell
// writing-direction figure (direction_figure.h) over as many tables per skew.
//   table_bench direction [tables per skew (default 12)] [scratch directory]
//     the direction figure alone (no dictionaries needed)
//   table_bench layout [pages per case (default 12)] [scratch directory]
//     the layout share alone
//   table_bench a4 [runs (default 50)] [scratch directory]
//     one 8 x 6 table of A4 width, level and at 1 degree: median and largest ms
//   table_bench dump PAGE.pbm
//     recognises one page and lists its line tables, segments and stray lines
// TABLE_BENCH_ONLY=<family number or name> runs one family (the tables drawn stay
// the same); TABLE_BENCH_KEEP=<directory> keeps the pages of the tables
// that are not exact there and names them on stderr, with the cells missed
// and every side of a broken rule: its length, breaks and share left inked.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "platform/basis/process/memory.h"
#include "tools/tablepages/bench/cell_bench.h"
#include "tools/tablepages/bench/direction_figure.h"
#include "tools/tablepages/bench/layout_share.h"
#include "tools/tablepages/table_pages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPageMargin = 120;  // dots of white around the table

// A splitmix64 generator: one 64-bit word of state, so a seed gives the same tables with any
// standard library. Every draw advances the state, so adding, removing or reordering a draw
// changes all the tables after it.
struct Random {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included: In(1, 3) takes Next() % 3, which is 0 to 2, and adds 1. hi must not
    // be below lo; with hi = lo - 1 the divisor would be zero.
    int In(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
};

// The order is shared with kFamilyNames and is the number TABLE_BENCH_ONLY takes. kFamilies is the
// count, and OnlyFamily also returns it for a value that names no family.
enum Family { kSolid1, kSolid4, kFrame4Inner1, kDotted, kDashed, kBrokenGaps, kFamilies };
const char* const kFamilyNames[kFamilies] = {"solid 1-dot", "solid 4-dot", "4-dot frame, 1-dot inner",
                                             "dotted inner", "dashed inner", "broken lines"};
// Degrees, handed to convert's -rotate. Judge uses only their cosine, so the sign makes no
// difference to the expected spacings.
const double kSkews[] = {0.0, 0.3, -0.3, 0.6, -0.6, 1.0, -1.0};

// The number of words, 14, is repeated in MakeSpec as In(0, 13) and in the a4 mode as % 14; a
// longer or shorter list needs both changed.
const char* const kWords[] = {"氏名", "住所", "電話", "東京都", "日本語", "会議室", "予定表", "備考欄",
                              "申込書", "山田太郎", "大阪", "合計金額", "確認", "提出日"};

// The family TABLE_BENCH_ONLY asks for, by number or by name; -1 for all,
// kFamilies when the value names none.
int OnlyFamily(const char* value) {
    // An empty variable counts as unset, so it runs all families too.
    if (!value || !*value) return -1;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    // Only a value that strtol uses up whole is a number: "3" gives kDotted and "9" gives
    // kFamilies. "4-dot frame, 1-dot inner" stops at the first hyphen and goes on to the
    // comparison of names.
    if (*end == '\0') return number >= 0 && number < kFamilies ? static_cast<int>(number) : kFamilies;
    for (int f = 0; f < kFamilies; ++f)
        if (std::string(value) == kFamilyNames[f]) return f;
    return kFamilies;
}

// Makes the style of one rule. `length` and `crossings` are measured from the rule's own start,
// not from the page edge. Random numbers are drawn only for the inner rules of the dotted and
// broken families, so the number of draws per table depends on the family.
zoktables::RuleStyle Style(Family f, bool outer, Random* rng, int length, const std::vector<int>& crossings) {
    zoktables::RuleStyle s;
    // 4 dots for the solid 4-dot family and the heavy frame, 1 dot for the solid 1-dot family and
    // the rules inside the heavy frame, 2 dots for the rest, outer rules of the dotted, dashed and
    // broken families included.
    s.thickness = f == kSolid4 || (f == kFrame4Inner1 && outer) ? 4 : (f == kSolid1 || f == kFrame4Inner1 ? 1 : 2);
    // Outer rules leave before a pattern or a gap is set, so only inner rules are dotted, dashed
    // or broken.
    if (outer) return s;
    if (f == kDotted) {
        s.kind = zoktables::RuleKind::kBroken;
        // Dots and blanks have the same length, drawn anew for each rule, so one table can mix
        // 1-dot and 2-dot patterns.
        s.on = s.off = rng->In(1, 2);
    } else if (f == kDashed) {
        s.kind = zoktables::RuleKind::kBroken;
        s.on = 12;
        s.off = 6;
    } else if (f == kBrokenGaps) {
        const int gaps = rng->In(1, 3);
        for (int g = 0; g < gaps; ++g) {
            const int len = rng->In(5, 40);
            // The upper bound keeps the gap inside the rule: 30 dots on a rule of 500 start at 0
            // to 469 and end by 499.
            const int at = rng->In(0, std::max(0, length - len - 1));
            bool nearCrossing = false;
            // A gap must stay 20 dots clear of each crossing, so that it breaks a side and not a
            // corner. With a crossing at 300 and 30 dots of gap, starts from 251 to 319 are
            // refused, while 250 ends at 280 and is kept.
            for (int c : crossings)
                if (at < c + 20 && at + len > c - 20) nearCrossing = true;
            // A refused gap is dropped and not drawn again, so a rule may end up with fewer gaps
            // than chosen or with none. Gaps are not compared with each other and may overlap.
            if (!nearCrossing) s.gaps.push_back({at, len});
        }
    }
    return s;
}

// Draws one random table design: sizes first, then rule styles, merged ranges and texts. The order
// of the draws is part of the bench, since all tables share one generator.
zoktables::TableDesign MakeSpec(Family f, Random* rng) {
    zoktables::TableDesign design;
    const int rows = rng->In(2, 8), columns = rng->In(2, 6);
    for (int r = 0; r < rows; ++r) design.rowHeights.push_back(rng->In(70, 160));
    for (int c = 0; c < columns; ++c) design.columnWidths.push_back(rng->In(160, 520));
    int width = 0, height = 0;
    for (int w : design.columnWidths) width += w;
    for (int h : design.rowHeights) height += h;
    design.left = design.top = kPageMargin;
    // The largest page is 6 x 520 + 240 = 3,360 dots wide and 8 x 160 + 240 = 1,520 high, which
    // leaves ample room in the int16_t sizes of ZOK_IMAGE even after turning. Larger cells or
    // grids have to respect that limit.
    design.pageWidth = width + 2 * kPageMargin;
    design.pageHeight = height + 2 * kPageMargin;
    // Offsets of the rules from the table's corner: widths 200 and 300 give xs = 0, 200, 500. The
    // vertical rules cross the horizontal ones at xs, so the horizontal rules get xs as crossings
    // and the vertical rules get ys.
    std::vector<int> xs = {0}, ys = {0};
    for (int w : design.columnWidths) xs.push_back(xs.back() + w);
    for (int h : design.rowHeights) ys.push_back(ys.back() + h);
    for (int i = 0; i <= rows; ++i) design.hRules.push_back(Style(f, i == 0 || i == rows, rng, width, xs));
    for (int j = 0; j <= columns; ++j) design.vRules.push_back(Style(f, j == 0 || j == columns, rng, height, ys));
    // Merged ranges in half of the tables, never overlapping.
    std::vector<int> used(static_cast<size_t>(rows) * columns, 0);
    if (rng->In(0, 1) == 1) {
        const int ranges = rng->In(1, 3);
        for (int m = 0; m < ranges; ++m) {
            zoktables::MergedRange range;
            // A range spans either two or three columns or two rows, never both directions. With
            // two columns the wider span is cut to two.
            if (rng->In(0, 1) == 0) {
                range.columnSpan = std::min(columns, rng->In(2, 3));
            } else {
                range.rowSpan = std::min(rows, 2);
            }
            // The bound lets the range end at the last row at the latest: 5 rows and a span of 2
            // allow starts 0 to 3.
            range.row = rng->In(0, rows - range.rowSpan);
            range.column = rng->In(0, columns - range.columnSpan);
            bool free = range.rowSpan > 1 || range.columnSpan > 1;
            for (int r = range.row; r < range.row + range.rowSpan; ++r)
                for (int c = range.column; c < range.column + range.columnSpan; ++c)
                    if (used[static_cast<size_t>(r) * columns + c]) free = false;
            // A range that meets an earlier one is dropped without a second try. The first range
            // always fits, so a table chosen for merging has at least one.
            if (!free) continue;
            for (int r = range.row; r < range.row + range.rowSpan; ++r)
                for (int c = range.column; c < range.column + range.columnSpan; ++c)
                    used[static_cast<size_t>(r) * columns + c] = 1;
            design.merges.push_back(range);
        }
    }
    // One row holds numbers instead of words, so every table has digits wherever that row's cells
    // are filled.
    const int digitRow = rng->In(0, rows - 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (rng->In(0, 4) == 0) continue;  // some cells empty
            std::string text = r == digitRow ? std::to_string(rng->In(1, 999999)) : kWords[rng->In(0, 13)];
            design.texts.push_back({r, c, text});
        }
    design.textPixelSize = 44;  // 10.5 pt at 300 dpi
    design.textMargin = 14;
    return design;
}

// Reads a raw PBM (P4) whose header has no comment lines into a ZOK_IMAGE. The pixel buffer comes
// from ZOK2MemCalloc and belongs to the caller, who releases it with ZOK2MemFree. Width and height
// must fit int16_t.
bool ReadPbm(const std::string& path, ZOK_IMAGE* out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0;
    in >> magic >> width >> height;
    // Takes exactly the one whitespace byte that ends the header. Skipping whitespace with >>
    // instead could swallow pixel bytes that happen to have such values.
    in.get();
    if (magic != "P4" || width <= 0 || height <= 0) return false;
    // PBM rows are packed to whole bytes, while the image rows here are padded to an even count:
    // 1,201 dots take 151 bytes in the file and a stride of 152. Rows are therefore read one at a
    // time, and the zeroed buffer leaves the pad byte 0.
    const int rowBytes = (width + 7) / 8, stride = (rowBytes + 1) / 2 * 2;
    auto* data = static_cast<uint8_t*>(ZOK2MemCalloc(static_cast<size_t>(stride) * height, 1));
    for (int y = 0; y < height; ++y) in.read(reinterpret_cast<char*>(data + static_cast<size_t>(y) * stride), rowBytes);
    *out = ZOK_IMAGE{data, static_cast<int16_t>(width), static_cast<int16_t>(height), static_cast<int16_t>(stride)};
    return static_cast<bool>(in);
}

// Index of the line table closest to `pos`; on a tie the lower index wins. The field y is the
// position across the lines in both directions, so for vertical line tables it is compared with an
// x coordinate.
int Nearest(const ZOK_LineTables* t, int pos) {
    int best = 0;
    for (int i = 1; i < t->count; ++i)
        if (std::abs(t->table[i]->y - pos) < std::abs(t->table[best]->y - pos)) best = i;
    return best;
}

// What Judge finds for one table. If the number of rules is wrong, the spacing errors and both
// cell lists stay empty, because found and drawn rules can't be paired.
struct Outcome {
    bool exact = false;
    std::vector<double> spacingErrors;
    double ms = 0;
    std::string missing, extra;  // cells (row, column, row span, column span) not found / found but not drawn
};

// Lists the cells by row and then by column, the order of the set. " (1,2 1x3)" is the cell at row
// 1, column 2 that covers one row and three columns.
std::string CellList(const std::set<std::tuple<int, int, int, int>>& cells) {
    std::string out;
    for (const auto& [r, c, rs, cs] : cells) {
        char one[64];
        std::snprintf(one, sizeof one, " (%d,%d %dx%d)", r, c, rs, cs);
        out += one;
    }
    return out;
}

// For a missed table: every drawn side of a broken rule (between two
// crossing rules) with its breaks, the side's length and the share of it
// left inked; sides hidden by merged ranges are marked as such.
void DescribeBreaks(const zoktables::TableDesign& design, const zoktables::TablePage& made) {
    for (const auto& rule : made.rules) {
        const std::vector<zoktables::RuleStyle>& styles = rule.horizontal ? design.hRules : design.vRules;
        const std::vector<zoktables::RuleStyle>& across = rule.horizontal ? design.vRules : design.hRules;
        // Only rules with explicit gaps are described; dotted and dashed rules keep their pattern
        // in on and off and have no gaps.
        if (rule.index >= static_cast<int>(styles.size()) || styles[rule.index].gaps.empty()) continue;
        std::vector<int> crossings;
        for (const auto& r : made.rules)
            if (r.horizontal != rule.horizontal) crossings.push_back(r.position);
        // Gap offsets count from the outer edge of the first crossing rule, whereas the position
        // lies half a thickness further in: a 2-dot rule at 121 gives a start of 120.
        const int start = crossings.front() - across.front().thickness / 2;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            const int a = crossings[k], b = crossings[k + 1], mid = (a + b) / 2;
            // One flag per dot of the side, because gaps may overlap: 30 dots at offset 100 and 30
            // at 110 remove 40 dots, not 60.
            std::vector<char> gone(static_cast<size_t>(b - a), 0);
            std::string breaks;
            for (const auto& [at, len] : styles[rule.index].gaps) {
                const int from = start + at, to = start + at + len;
                if (to <= a || from >= b) continue;
                char one[32];
                std::snprintf(one, sizeof one, " %d@%d", len, from - a);
                breaks += one;
                for (int x = std::max(from, a); x < std::min(to, b); ++x) gone[static_cast<size_t>(x - a)] = 1;
            }
            if (breaks.empty()) continue;
            bool drawn = false;
            // A side counts as drawn when one of the rule's pieces covers its middle, which avoids
            // comparing piece ends with crossings exactly.
            for (const auto& [p, q] : rule.pieces) drawn = drawn || (p <= mid && mid <= q);
            int left = 0;
            for (char g : gone) left += g == 0;
            // The share is rounded down: a side of 400 dots with 30 gone prints 370 * 100 / 400 =
            // 92%.
            std::fprintf(stderr, "  %c%d side %zu: %d dots%s, breaks (len@offset)%s, %d%% inked\n",
                         rule.horizontal ? 'h' : 'v', rule.index, k, b - a, drawn ? "" : " (merged, not drawn)",
                         breaks.c_str(), left * 100 / (b - a));
        }
    }
}

// Compares the recognised table with the drawn one by rule index and not by page position, since
// turning shifts every coordinate. The rule counts come first, then the spacings between
// neighbouring rules, then the cells as (row, column, row span, column span).
Outcome Judge(const zoktables::TablePage& made, const ZOK_TABLECTL* t, double degrees) {
    Outcome o;
    // A rule that merged ranges hide along its whole length is not drawn:
    // the truth counts the drawn rules, and a cell's row and column are
    // renumbered over them.
    std::vector<int> ys, xs, rowAt, columnAt;
    // rowAt and columnAt turn a rule's index into its index among the drawn rules. If rule 2 of
    // rules 0 to 3 is hidden, rowAt is 0, 1, 2, 2, and a cell at row 1 spanning two rows gets the
    // span rowAt[3] - rowAt[1] = 1. This needs made.rules to list each direction in index order.
    for (const auto& r : made.rules) {
        std::vector<int>& at = r.horizontal ? rowAt : columnAt;
        at.push_back(static_cast<int>((r.horizontal ? ys : xs).size()));
        if (!r.pieces.empty()) (r.horizontal ? ys : xs).push_back(r.position);
    }
    // Turning shortens the distance between two rules along the page axis by the cosine: at 1
    // degree, 400 dots become about 399.94.
    const double scale = std::cos(degrees * kPi / 180.0);
    // Everything below pairs found rule i with drawn rule i, which means something only if both
    // counts agree.
    bool countsRight = t->hltables->count == static_cast<int>(ys.size()) && t->vltables->count == static_cast<int>(xs.size());
    if (countsRight) {
        for (int dir = 0; dir < 2; ++dir) {
            const ZOK_LineTables* tables = dir == 0 ? t->hltables : t->vltables;
            const std::vector<int>& drawn = dir == 0 ? ys : xs;
            // Starts at 1 because it compares distances between neighbours; the shift of the whole
            // table caused by turning cancels out.
            for (size_t i = 1; i < drawn.size(); ++i)
                o.spacingErrors.push_back(std::abs((tables->table[i]->y - tables->table[i - 1]->y) -
                                                   (drawn[i] - drawn[i - 1]) * scale));
        }
    }
    std::set<std::tuple<int, int, int, int>> want, got;
    for (const auto& c : made.cells) {
        // row + rowSpan names the rule below the cell. For the last row that is the bottom rule,
        // which rowAt also holds, as there is one rule more than rows.
        const int r = rowAt[c.row], col = columnAt[c.column];
        want.insert({r, col, rowAt[c.row + c.rowSpan] - r, columnAt[c.column + c.columnSpan] - col});
    }
    for (int i = 0; countsRight && i < t->hltables->count; ++i) {
        const _ZOK_lineTable* h = t->hltables->table[i];
        for (int k = 0; k < h->maxIndex; ++k) {
            // Cells hang on the segments of the horizontal line tables; a segment without a cell
            // has a null pointer here. The set keeps a cell reached twice only once.
            const ZOK_Cell* c = h->line[k]->celldata;
            if (c == nullptr) continue;
            int r = Nearest(t->hltables, c->y), col = Nearest(t->vltables, c->x);
            // The span is the index of the line nearest the far edge minus that of the near edge.
            // With lines at 120, 240, 340 and 440, a cell at y 240 with height 200 gets row 1 and
            // 3 - 1 = 2 rows.
            got.insert({r, col, Nearest(t->hltables, c->y + c->height) - r, Nearest(t->vltables, c->x + c->width) - col});
        }
    }
    o.exact = countsRight && got == want;
    if (!o.exact && countsRight) {
        std::set<std::tuple<int, int, int, int>> missing, extra;
        // set_difference needs both ranges in the same sorted order, which std::set provides.
        std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::inserter(missing, missing.end()));
        std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::inserter(extra, extra.end()));
        o.missing = CellList(missing);
        o.extra = CellList(extra);
    }
    return o;
}

}  // namespace

// The first argument picks a mode, each of which returns by itself; without a mode the full bench
// runs. Exit code 2 means that the run could not be set up or finished, not that tables were read
// wrongly.
int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "dump") {
        ZOK_IMAGE image{};
        if (!ReadPbm(argv[2], &image)) return 2;
        // Leaves 10 dots out on each side of the page; the bench modes use the same rectangle, so
        // a kept page is dumped under the conditions of its run.
        ZOK_RECT rect{10, 10, static_cast<int16_t>(image.width - 20), static_cast<int16_t>(image.height - 20)};
        ZOK_TABLECTL* t = nullptr;
        std::printf("status %d\n", ZOK2TableStructureRecog(&image, &rect, &t));
        if (!t) return 0;
        std::printf("co %d si %d, table at (%d, %d) %d x %d\n", t->co, t->si, t->x0, t->y0, t->xl, t->yl);
        for (int dir = 0; dir < 2; ++dir) {
            const ZOK_LineTables* tables = dir == 0 ? t->hltables : t->vltables;
            const ZOK_LineTables* other = dir == 0 ? t->vltables : t->hltables;
            for (int i = 0; i < tables->count; ++i) {
                const _ZOK_lineTable* lt = tables->table[i];
                std::printf("%c%d at %d:", dir == 0 ? 'h' : 'v', i, lt->y);
                for (int k = 0; k < lt->maxIndex; ++k) {
                    const ZOK_line* s = lt->line[k];
                    int a = -1, b = -1;
                    for (int j = 0; j < other->count; ++j) {
                        if (other->table[j] == s->norm_table1) a = j;
                        if (other->table[j] == s->norm_table2) b = j;
                    }
                    std::printf(" [%d..%d (%d,%d)-(%d,%d) st%d w%d]", a, b, s->x1, s->y1, s->x2, s->y2, s->style, s->width);
                }
                std::printf("\n");
            }
        }
        for (int i = 0; i < t->alonelinenum; ++i) {
            const ZOK_AloneLine& a = t->aloneline[i];
            std::printf("stray (%d,%d)-(%d,%d)\n", a.x1, a.y1, a.x2, a.y2);
        }
        ZOK2FreeTableInf(t);
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "a4") {
        // One 8 x 6 table of A4 width (2,400 x 960 dots at 300 dpi, a word
        // in every cell), level and turned a degree, recognised `runs` times.
        const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
        const std::string dir = argc > 3 ? argv[3] : "/tmp/table_bench";
        if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return 2;
        zoktables::TableDesign design;
        design.rowHeights.assign(8, 120);
        design.columnWidths.assign(6, 400);
        design.left = design.top = kPageMargin;
        design.pageWidth = 2400 + 2 * kPageMargin;
        design.pageHeight = 960 + 2 * kPageMargin;
        // The words follow from the cell's place and not from a generator, so each run has the
        // same page: row 2, column 3 takes word 15 % 14 = 1.
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 6; ++c) design.texts.push_back({r, c, kWords[(r * 6 + c) % 14]});
        const zoktables::TablePage made = zoktables::MakeTablePage(design);
        for (double skew : {0.0, 1.0}) {
            const std::string level = dir + "/a4_level.pbm", turned = dir + "/a4_turned.pbm";
            if (!zoktables::WritePbm(level, made.width, made.height, made.page)) return 2;
            char cmd[1024];
            // The level page passes through convert as well, so both cases take the same path.
            // Turning blends edge dots into greys; the threshold brings the page back to black and
            // white.
            std::snprintf(cmd, sizeof cmd, "convert '%s' -background white -rotate %.2f -threshold 50%% '%s' 2>/dev/null",
                          level.c_str(), skew, turned.c_str());
            ZOK_IMAGE image{};
            if (std::system(cmd) != 0 || !ReadPbm(turned, &image)) return 2;
            ZOK_RECT rect{10, 10, static_cast<int16_t>(image.width - 20), static_cast<int16_t>(image.height - 20)};
            std::vector<double> times;
            int exact = 0;
            for (int n = 0; n < runs; ++n) {
                ZOK_TABLECTL* table = nullptr;
                const auto start = std::chrono::steady_clock::now();
                const int status = ZOK2TableStructureRecog(&image, &rect, &table);
                times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                // Judged after the clock is read, so checking adds nothing to the times. A run
                // that fails still gives a time but can't count as exact.
                if (status == 0 && table) exact += Judge(made, table, skew).exact;
                ZOK2FreeTableInf(table);
            }
            ZOK2MemFree(image.data);
            // Sorted for the median and the largest; with 50 runs the median printed is element
            // 25, the upper of the two middle ones.
            std::sort(times.begin(), times.end());
            std::printf("8 x 6 table, 2400 x 960 dots, %+.1f degrees: %d of %d exact, median %.1f ms, largest %.1f ms\n",
                        skew, exact, runs, times[times.size() / 2], times.back());
        }
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "direction") {
        const int tables = argc > 2 ? std::max(1, std::atoi(argv[2])) : 12;
        const std::string scratch = argc > 3 ? argv[3] : "/tmp/table_bench";
        if (std::system(("mkdir -p '" + scratch + "'").c_str()) != 0) return 2;
        return tablebench::RunDirectionFigure(tables, scratch) < 0 ? 2 : 0;
    }
    if (argc > 1 && std::string(argv[1]) == "cells") {
        const int perFamily = argc > 2 ? std::max(1, std::atoi(argv[2])) : 12;
        const std::string dir = argc > 3 ? argv[3] : "/tmp/table_bench";
        if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return 2;
        const int status = RunCellsMode(perFamily, dir);
        // A failure of the cells mode ends the run with its own status, and the direction figure
        // is then not made.
        if (status != 0) return status;
        return tablebench::RunDirectionFigure(perFamily, dir) < 0 ? 2 : 0;
    }
    if (argc > 1 && std::string(argv[1]) == "layout") {
        const int pages = argc > 2 ? std::max(1, std::atoi(argv[2])) : 12;
        const std::string scratch = argc > 3 ? argv[3] : "/tmp/table_bench";
        if (std::system(("mkdir -p '" + scratch + "'").c_str()) != 0) return 2;
        return tablebench::RunLayoutShare(pages, scratch) ? 0 : 2;
    }
    // A first argument that is neither a mode nor a number becomes 0 in atoi and is raised to 1,
    // so the bench runs with one table per family and skew. The same happens for dump without a
    // page.
    const int perCase = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    const std::string dir = argc > 2 ? argv[2] : "/tmp/table_bench";
    if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return 2;
    // One generator serves all families and skews in turn, so another count per case also changes
    // which tables the later cases get.
    Random rng{20261216};
    const int only = OnlyFamily(std::getenv("TABLE_BENCH_ONLY"));
    if (only == kFamilies) {
        std::fprintf(stderr, "table_bench: TABLE_BENCH_ONLY names no family (0-%d or a family's name)\n",
                     kFamilies - 1);
        return 2;
    }
    const char* keep = std::getenv("TABLE_BENCH_KEEP");
    int allTables = 0, allExact = 0;
    std::printf("%-26s %6s %7s %9s %9s %8s %8s\n", "family", "skew", "exact", "mean err", "max err", "med ms",
                "max ms");
    for (int f = 0; f < kFamilies; ++f) {
        int familyTables = 0, familyExact = 0;
        for (double skew : kSkews) {
            int exact = 0;
            std::vector<double> errors, times;
            for (int n = 0; n < perCase; ++n) {
                // The design is drawn before the family filter on purpose: skipped families use up
                // their random numbers, and the chosen family gets the same tables as in a full
                // run.
                const zoktables::TableDesign design = MakeSpec(static_cast<Family>(f), &rng);
                if (only >= 0 && only != f) continue;
                const zoktables::TablePage made = zoktables::MakeTablePage(design);
                const std::string level = dir + "/level.pbm", turned = dir + "/turned.pbm";
                if (!zoktables::WritePbm(level, made.width, made.height, made.page)) return 2;
                char cmd[1024];
                std::snprintf(cmd, sizeof cmd,
                              "convert '%s' -background white -rotate %.2f -threshold 50%% '%s' 2>/dev/null",
                              level.c_str(), skew, turned.c_str());
                if (std::system(cmd) != 0) {
                    std::fprintf(stderr, "convert failed\n");
                    return 2;
                }
                ZOK_IMAGE image{};
                if (!ReadPbm(turned, &image)) return 2;
                ZOK_RECT rect{10, 10, static_cast<int16_t>(image.width - 20), static_cast<int16_t>(image.height - 20)};
                ZOK_TABLECTL* table = nullptr;
                // Only the recogniser is timed; drawing, turning, reading and judging stay
                // outside.
                const auto start = std::chrono::steady_clock::now();
                const int status = ZOK2TableStructureRecog(&image, &rect, &table);
                const auto stop = std::chrono::steady_clock::now();
                times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
                // A failed recognition adds no spacing errors but stays in the count of tables, so
                // it lowers the exact share.
                if (status == 0 && table != nullptr) {
                    Outcome o = Judge(made, table, skew);
                    exact += o.exact;
                    if (!o.exact && keep) {
                        char name[512];
                        // Names family, skew and number within the case, for example
                        // f5_s+0.3_n2.pbm. The copy is needed because the next table overwrites
                        // turned.pbm.
                        std::snprintf(name, sizeof name, "%s/f%d_s%+.1f_n%d.pbm", keep, f, skew, n);
                        std::system(("cp '" + turned + "' '" + name + "'").c_str());
                        std::fprintf(stderr, "%s: %zux%zu got h%d v%d\n", name, design.rowHeights.size(),
                                     design.columnWidths.size(), table->hltables->count, table->vltables->count);
                        if (!o.missing.empty() || !o.extra.empty())
                            std::fprintf(stderr, "  cells missing%s; found, not drawn%s\n", o.missing.c_str(),
                                         o.extra.c_str());
                        DescribeBreaks(design, made);
                    }
                    errors.insert(errors.end(), o.spacingErrors.begin(), o.spacingErrors.end());
                }
                ZOK2FreeTableInf(table);
                ZOK2MemFree(image.data);
            }
            // At least one table runs per case, so no times means that the family was filtered
            // out.
            if (times.empty()) continue;
            std::sort(times.begin(), times.end());
            double mean = 0, worst = 0;
            for (double e : errors) mean += e, worst = std::max(worst, e);
            if (!errors.empty()) mean /= errors.size();
            // The share is taken over all tables of the case, but the errors only over those with
            // the right number of rules; if there are none, mean and largest error print as 0.
            std::printf("%-26s %+6.1f %6.0f%% %9.2f %9.2f %8.1f %8.1f\n", kFamilyNames[f], skew, 100.0 * exact / perCase,
                        mean, worst, times[times.size() / 2], times.back());
            familyTables += perCase;
            familyExact += exact;
        }
        if (familyTables == 0) continue;
        std::printf("%-26s        %6.0f%%\n", kFamilyNames[f], 100.0 * familyExact / familyTables);
        allTables += familyTables;
        allExact += familyExact;
    }
    // Counts this process alone, not the convert children, and is read before the layout share
    // runs, so that part is not in the peak. Linux gives ru_maxrss in KiB.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("all tables exact: %.1f%% of %d; peak memory %ld KiB\n", 100.0 * allExact / allTables, allTables,
                usage.ru_maxrss);
    if (only >= 0) return 0;
    return tablebench::RunLayoutShare(perCase, dir) ? 0 : 2;
}
