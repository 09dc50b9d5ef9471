// The direction figure (see direction_figure.h). Each table has rows that
// are short (one line) or tall (a column of characters) and columns that
// are wide or narrow: a short wide cell gets a line of 3-6 characters, a
// tall narrow one a column of 3-4, a tall wide one either one line or two
// columns; short narrow cells stay empty. The recognised cell is matched to
// the drawn cell holding its centre.
#include "tools/tablepages/bench/direction_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kanji/imagelib/image/label.h"
#include "kanji/table/cells/cell_direction.h"
#include "kanji/table/cells/cell_label.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "platform/basis/process/memory.h"
#include "tools/tablepages/table_pages.h"

namespace tablebench {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMargin = 120;       // dots of white around the table
// Counting 44 dots per character and 16 of margin at both ends, a short row leaves 84 - 32 = 52
// dots, room for one line, and a tall row leaves 218, room for a column of four characters (176)
// but not five (220). Text size, margin and these sizes have to change together.
constexpr int kShortRow = 84, kTallRow = 250;
constexpr int kNarrowColumn = 130, kWideColumn = 330;
const double kSkews[] = {0.0, 0.5, -0.5, 1.0, -1.0};

const char* const kWords[] = {"東京都", "日本語", "会議室", "予定表", "備考欄", "申込書", "山田太郎",
                              "合計金額", "提出日", "千代田区", "確認済み", "電話番号", "住所氏名", "大阪府"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

struct Random {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int In(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
};

// Characters of a UTF-8 word (all of three bytes here).
int Chars(const std::string& s) { return static_cast<int>(s.size() / 3); }

zoktables::TableDesign MakeDesign(Random* rng) {
    zoktables::TableDesign d;
    const int rows = rng->In(2, 4), columns = rng->In(2, 4);
    for (int r = 0; r < rows; ++r) d.rowHeights.push_back(rng->In(0, 1) ? kTallRow : kShortRow);
    for (int c = 0; c < columns; ++c) d.columnWidths.push_back(rng->In(0, 1) ? kWideColumn : kNarrowColumn);
    int width = 0, height = 0;
    for (int w : d.columnWidths) width += w;
    for (int h : d.rowHeights) height += h;
    d.left = d.top = kMargin;
    d.pageWidth = width + 2 * kMargin;
    d.pageHeight = height + 2 * kMargin;
    zoktables::RuleStyle rule;
    rule.thickness = rng->In(1, 4);
    d.hRules.assign(static_cast<size_t>(rows) + 1, rule);
    d.vRules.assign(static_cast<size_t>(columns) + 1, rule);
    d.textPixelSize = 44;
    d.textMargin = 16;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const bool tall = d.rowHeights[r] == kTallRow, wide = d.columnWidths[c] == kWideColumn;
            if (!tall && !wide) continue;
            std::string word = kWords[rng->In(0, kWordCount - 1)];
            // Short cells are set in a line and tall narrow ones in a column, both without a draw.
            // A coin is tossed for tall wide cells alone, so the number of draws depends on the
            // sizes drawn earlier.
            bool vertical = tall && (!wide || rng->In(0, 1) == 1);
            if (vertical && wide) word += "\n" + std::string(kWords[rng->In(0, kWordCount - 1)]);
            // Cuts by bytes: 12 bytes are four characters of three bytes each. Characters of
            // another length would upset both this cut and Chars, so kWords must keep to
            // three-byte ones.
            if (vertical && !wide && Chars(word) > 4) word = word.substr(0, 12);
            d.texts.push_back({r, c, word, vertical});
        }
    return d;
}

// The drawn cell holding a page point, or nullptr.
const zoktables::CellTruth* TruthAt(const zoktables::TablePage& made, double x, double y) {
    for (const auto& c : made.cells)
        if (x > c.x1 && x < c.x2 && y > c.y1 && y < c.y2) return &c;
    return nullptr;
}

// A page point of the turned page back on the level page.
void Unturn(const zoktables::TablePage& level, const zoktables::TablePage& turned, double degrees, double* x,
             double* y) {
    // Turning enlarges the page, so the pages share their centre and not their corner: the offset
    // from the turned centre is rotated back and added to the level centre. For skew 1, a point
    // 100 dots right of the centre returns to 99.98 right and 1.75 above it.
    const double a = -degrees * kPi / 180.0;
    const double dx = *x - turned.width / 2.0, dy = *y - turned.height / 2.0;
    *x = dx * std::cos(a) - dy * std::sin(a) + level.width / 2.0;
    *y = dx * std::sin(a) + dy * std::cos(a) + level.height / 2.0;
}

// Packs one byte per pixel into one bit, leftmost pixel in the highest bit: x = 10 sets 0x20 in
// byte 1. The caller owns the buffer and has to check for null data, the sign of a failed
// allocation.
ZOK_IMAGE ImageOf(const zoktables::TablePage& page) {
    // Rounds a row up to an even number of bytes: 340 dots need 43 and take 44.
    const int stride = ((page.width + 7) / 8 + 1) / 2 * 2;
    auto* data = static_cast<uint8_t*>(ZOK2MemCalloc(static_cast<size_t>(stride) * page.height, 1));
    if (data == nullptr) return ZOK_IMAGE{};
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.page[static_cast<size_t>(y) * page.width + x])
                data[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return ZOK_IMAGE{data, static_cast<int16_t>(page.width), static_cast<int16_t>(page.height),
                     static_cast<int16_t>(stride)};
}

}  // namespace

double RunDirectionFigure(int tablesPerSkew, const std::string& scratchDir) {
    // The generator is not restarted per skew, so the skews are measured on different tables, not
    // on the same ones turned.
    Random rng{20261216};
    int allCells = 0, allRight = 0;
    std::printf("\ncell writing direction (cells of 3+ characters, lines and columns)\n");
    std::printf("%6s %7s %9s %9s %8s %8s\n", "skew", "cells", "right", "vertical", "missed", "no cell");
    for (double skew : kSkews) {
        int cells = 0, right = 0, verticalCells = 0, unmatched = 0, notFound = 0;
        for (int n = 0; n < tablesPerSkew; ++n) {
            const zoktables::TablePage level = zoktables::MakeTablePage(MakeDesign(&rng));
            if (!level.error.empty()) return -1;
            zoktables::TablePage made;
            if (!zoktables::TurnTablePage(level, skew, scratchDir, &made)) return -1;
            ZOK_IMAGE image = ImageOf(made);
            if (image.data == nullptr) return -1;
            ZOK_RECT rect{10, 10, static_cast<int16_t>(made.width - 20), static_cast<int16_t>(made.height - 20)};
            ZOK_TABLECTL* table = nullptr;
            int found = 0, withText = 0;
            for (const auto& c : level.cells) withText += !c.text.empty();
            if (ZOK2TableStructureRecog(&image, &rect, &table) == 0 && table != nullptr) {
                for (int i = 0; i < table->hltables->count; ++i) {
                    const _ZOK_lineTable* h = table->hltables->table[i];
                    for (int s = 0; s < h->maxIndex; ++s) {
                        ZOK_Cell* cell = h->line[s]->celldata;
                        if (cell == nullptr) continue;
                        // The centre is the midpoint of two corners, kept relative to the table
                        // origin. With x0 = 130 and corner x of 0 and 330 it lies at page x 295,
                        // still on the turned page, so Unturn must come before the lookup.
                        double cx = table->x0 + (cell->corner[0] + cell->corner[6]) / 2.0;
                        double cy = table->y0 + (cell->corner[1] + cell->corner[7]) / 2.0;
                        Unturn(level, made, skew, &cx, &cy);
                        const zoktables::CellTruth* truth = TruthAt(level, cx, cy);
                        if (truth == nullptr || truth->text.empty()) {
                            unmatched += truth == nullptr;
                            continue;
                        }
                        ++found;
                        // Labelling fills cell->boxlist, which the judgement reads, so it has to
                        // come first.
                        ZOK2TBF_LabelOneCell(table, &image, cell);
                        // The starting values are inverted, so the first box replaces all four and
                        // the result encloses the whole text. The ends are inclusive, hence the +
                        // 1 on width and height below.
                        int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
                        for (const _OUTBOX* b = cell->boxlist; b != nullptr; b = b->next) {
                            x1 = std::min<int>(x1, b->x1), y1 = std::min<int>(y1, b->y1);
                            x2 = std::max<int>(x2, b->x2), y2 = std::max<int>(y2, b->y2);
                        }
                        // A cell in which no box was found is taken as 0, horizontal, without a
                        // call, since the extremes still hold their starting values. It scores as
                        // right for a text set in a line and as wrong for one in columns.
                        const int judged =
                            cell->boxlist == nullptr
                                ? 0
                                : ZOKTBF_JudgeCharDirect(cell->boxlist, static_cast<int16_t>(x1),
                                                         static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1),
                                                         static_cast<int16_t>(y2 - y1 + 1), table->co, table->si);
                        cell->boxlist = nullptr;
                        ++cells;
                        verticalCells += truth->vertical;
                        right += judged == (truth->vertical ? 1 : 0);
                    }
                }
            }
            // Text cells left without a recognised cell are counted apart from misjudged ones and
            // don't lower the share. If the structure fails, found is 0 and all text cells of the
            // table go here.
            notFound += withText - found;
            ZOK2FreeTableInf(table);
            ZOK2CsLabelFree();
            ZOK2MemFree(image.data);
        }
        std::printf("%+6.1f %7d %8.1f%% %9d %8d %8d\n", skew, cells, cells ? 100.0 * right / cells : 0.0,
                    verticalCells, cells - right, notFound);
        allCells += cells;
        allRight += right;
        (void)unmatched;
    }
    // Cells weigh equally, not skews: 90 of 100 and 30 of 50 give 120 / 150 = 0.8, not the mean
    // 0.75. No cells at all give 0, not -1.
    const double share = allCells ? static_cast<double>(allRight) / allCells : 0.0;
    std::printf("direction right: %.1f%% of %d cells\n", 100.0 * share, allCells);
    return share;
}

}  // namespace tablebench
