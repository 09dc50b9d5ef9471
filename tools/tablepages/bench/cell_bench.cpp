// table_bench cells: tables of Japanese words drawn by the table page maker
// (thin and thick level rules, a 1-degree turn by ImageMagick, and tall
// cells with vertical text) are read with ZOKTableRecog, and every cell is
// read again with ZOK2CellCharRecog in its own direction (timed) and in
// mode 2. The same texts are then set one per line (column) on a page
// without rules and read by ZOK2CharRecog. Per family it prints the
// character error rate of the cells (first candidates against the truth,
// encoded through iconv's CP932) in both modes, that of the lines, the
// difference, and the median milliseconds per cell. The engine is started
// from the generated dictionaries (ZOK_DICT_DIR).
#include "tools/tablepages/bench/cell_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/engine/engine_start.h"
#include "kanji/table/cells/cell_recog.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "platform/basis/process/memory.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"
#include "tools/tablepages/cell_score.h"
#include "tools/tablepages/table_pages.h"

namespace {

constexpr int kPageMargin = 120;  // dots of white around the table
constexpr int kTextPixelSize = 44;  // 10.5 pt at 300 dpi
constexpr uint64_t kSeed = 20261216;

const char* const kCellWords[] = {"氏名",     "住所",     "電話番号", "東京都港区", "日本語",   "会議室予約",
                                  "予定表",   "備考欄",   "申込書",   "山田太郎",   "大阪府",   "合計金額",
                                  "確認済み", "提出日",   "郵便番号", "生年月日",   "勤務先",   "連絡先"};
constexpr int kWordCount = sizeof(kCellWords) / sizeof(kCellWords[0]);

struct Family {
    const char* name;
    int thickness;
    double degrees;
    bool vertical;  // tall cells with their text set in columns
};
const Family kFamilies[] = {{"level thin", 1, 0.0, false},
                            {"level thick", 4, 0.0, false},
                            {"1 degree", 2, 1.0, false},
                            {"vertical", 2, 0.0, true}};

struct Random {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included and hi must not be below lo: In(2, 5) takes the remainder by 4 and
    // adds 0 to 3 to 2.
    int In(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
};

// Draws the counts, then the sizes, then one word per cell. Each draw moves the shared generator
// on, so adding, removing or reordering one changes the tables that follow.
zoktables::TableDesign MakeDesign(const Family& f, Random* rng) {
    zoktables::TableDesign design;
    const int rows = f.vertical ? rng->In(1, 3) : rng->In(2, 5), columns = f.vertical ? rng->In(3, 6) : rng->In(2, 4);
    for (int r = 0; r < rows; ++r) design.rowHeights.push_back(f.vertical ? rng->In(320, 480) : rng->In(110, 150));
    for (int c = 0; c < columns; ++c) design.columnWidths.push_back(f.vertical ? rng->In(110, 150) : rng->In(320, 480));
    int width = 0, height = 0;
    for (int w : design.columnWidths) width += w;
    for (int h : design.rowHeights) height += h;
    design.left = design.top = kPageMargin;
    design.pageWidth = width + 2 * kPageMargin;
    design.pageHeight = height + 2 * kPageMargin;
    zoktables::RuleStyle rule;
    rule.thickness = f.thickness;
    design.hRules.assign(static_cast<size_t>(rows) + 1, rule);
    design.vRules.assign(static_cast<size_t>(columns) + 1, rule);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) design.texts.push_back({r, c, kCellWords[rng->In(0, kWordCount - 1)], f.vertical});
    design.textPixelSize = kTextPixelSize;
    design.textMargin = 14;
    return design;
}

// The buffer comes from the engine's allocator and the caller releases it with ZOK2MemFree. Once
// the header is accepted, out is set even if a row comes up short and the result is false, so the
// buffer must be released then too.
bool ReadPbm(const std::string& path, ZOK_IMAGE* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    int width = 0, height = 0;
    // Exactly one whitespace byte separates the height from the pixels. fgetc takes it alone; a
    // trailing space in the format would also swallow leading pixel bytes that happen to equal
    // whitespace codes.
    const bool header = std::fscanf(f, "P4 %d %d", &width, &height) == 2 && std::fgetc(f) != EOF;
    if (!header || width <= 0 || height <= 0) {
        std::fclose(f);
        return false;
    }
    // The file packs rows to whole bytes, while the image uses an even number of them: 2161 dots
    // need 271 bytes and get a stride of 272. The padding byte keeps the zero from the allocation.
    const int rowBytes = (width + 7) / 8, stride = (rowBytes + 1) / 2 * 2;
    auto* data = static_cast<uint8_t*>(ZOK2MemCalloc(static_cast<size_t>(stride) * height, 1));
    bool ok = data != nullptr;
    for (int y = 0; ok && y < height; ++y)
        ok = std::fread(data + static_cast<size_t>(y) * stride, 1, rowBytes, f) == static_cast<size_t>(rowBytes);
    std::fclose(f);
    *out = ZOK_IMAGE{data, static_cast<int16_t>(width), static_cast<int16_t>(height), static_cast<int16_t>(stride)};
    return ok;
}

// Both files have fixed names in dir and are overwritten by the next table, so two runs at the
// same time must not share a directory.
bool TablePageImage(const zoktables::TablePage& made, double degrees, const std::string& dir, ZOK_IMAGE* out) {
    const std::string level = dir + "/cells_level.pbm", turned = dir + "/cells_turned.pbm";
    if (!zoktables::WritePbm(level, made.width, made.height, made.page)) return false;
    if (degrees == 0.0) return ReadPbm(level, out);
    char cmd[1024];
    // Turning blends the edges into greys and exposes corners outside the old page. The white
    // background fills the corners, and the threshold brings the greys back to the two levels a
    // PBM holds.
    std::snprintf(cmd, sizeof cmd, "convert '%s' -background white -rotate %.2f -threshold 50%% '%s' 2>/dev/null",
                  level.c_str(), degrees, turned.c_str());
    // The exit status is checked first, so that after a failed convert the file of an earlier
    // table isn't read in its place.
    return std::system(cmd) == 0 && ReadPbm(turned, out);
}

// The texts one per line, read as an area; errors added line by line when
// the line count is right, else over the whole text.
void ReadAsLines(zokglyphs::Renderer& renderer, const std::vector<std::string>& texts, bool vertical,
                 zoktables::ErrorCount* count) {
    std::string joined;
    for (const auto& t : texts) joined += (joined.empty() ? "" : "\n") + t;
    zokglyphs::PageLayout layout;
    layout.pixelSize = kTextPixelSize;
    layout.vertical = vertical;
    zokglyphs::SetPage page = zokglyphs::SetText(renderer, joined, layout);
    if (!page.ok) return;
    ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
    _ZOK_CandInf* chain = nullptr;
    ZOK2CharRecog(&page.image, 0, &rect, vertical ? 1 : 0, &chain);
    // Starts with one open line, so that characters ahead of the first line end have a place to
    // go.
    std::vector<std::vector<uint16_t>> lines(1);
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        if (r->nominee[0].code == kLineEndCode) {
            lines.emplace_back();
        } else {
            // A copy with its link cut makes ChainCodes see this record alone. The chain keeps its
            // own records and is released once at the end.
            _ZOK_CandInf one = *r;
            one.next = nullptr;
            const auto codes = zoktables::ChainCodes(&one);
            lines.back().insert(lines.back().end(), codes.begin(), codes.end());
        }
    }
    // If the chain closes its last line too, three texts give four entries with the last one
    // empty; dropping it makes the sizes comparable. An empty line in the middle stays and is
    // scored.
    if (lines.back().empty()) lines.pop_back();
    // With equal counts, an error in one line can't shift the alignment of the others. After a
    // split or merged line, index i would pair unrelated texts, so everything is compared as one
    // sequence.
    if (lines.size() == texts.size()) {
        for (size_t i = 0; i < texts.size(); ++i) count->Add(lines[i], zoktables::TruthCodes(texts[i]));
    } else {
        std::vector<uint16_t> all;
        for (const auto& l : lines) all.insert(all.end(), l.begin(), l.end());
        count->Add(all, zoktables::TruthCodes(joined));
    }
    ZOK2FreeCandInf(chain);
}

}  // namespace

int RunCellsMode(int perFamily, const std::string& dir) {
    _ZOK_MODE mode{};
    mode.value[1] = 1;
    if (ZOK2InitKanjiRecog(&mode) != 0) {
        std::fprintf(stderr, "the engine did not start (ZOK_DICT_DIR?)\n");
        return 2;
    }
    zokglyphs::Renderer renderer;
    // This renderer serves ReadAsLines; the tables are drawn by MakeTablePage. From here on the
    // engine is running, so every return has to terminate it first.
    if (zokglyphs::TrainingFonts().empty() || !renderer.Open(zokglyphs::TrainingFonts().front())) {
        std::fprintf(stderr, "no font\n");
        ZOK2TerminateKanjiRecog();
        return 2;
    }
    // One generator runs through all families, so a different perFamily also changes the tables of
    // the later ones.
    Random rng{kSeed};
    std::printf("%-12s %6s %9s %9s %9s %7s %8s\n", "family", "cells", "cells CER", "judged", "lines CER", "diff",
                "med ms");
    for (const Family& f : kFamilies) {
        zoktables::ErrorCount cells, judged, lines;
        std::vector<double> times;
        int cellCount = 0;
        for (int n = 0; n < perFamily; ++n) {
            const zoktables::TablePage made = zoktables::MakeTablePage(MakeDesign(f, &rng));
            if (!made.error.empty()) continue;
            ZOK_IMAGE image{};
            if (!TablePageImage(made, f.degrees, dir, &image)) {
                ZOK2MemFree(image.data);
                ZOK2TerminateKanjiRecog();
                return 2;
            }
            std::map<std::pair<int, int>, std::string> truth;
            std::vector<std::string> texts;
            for (const auto& c : made.cells) {
                truth[{c.row, c.column}] = c.text;
                if (!c.text.empty()) texts.push_back(c.text);
            }
            ZOK_RECT rect{10, 10, static_cast<int16_t>(image.width - 20), static_cast<int16_t>(image.height - 20)};
            ZOK_TABLECTL* table = nullptr;
            if (ZOKTableRecog(&image, &rect, &table) == 0) {
                std::vector<std::pair<int, int>> seen;
                for (const auto& g : zoktables::GridCells(table)) {
                    const auto it = truth.find({g.row, g.column});
                    if (it == truth.end()) continue;
                    seen.push_back(it->first);
                    const auto expected = zoktables::TruthCodes(it->second);
                    // ZOKTableRecog has already read the cell. Its candidates are released and the
                    // pointer cleared before the new reading, which writes to the same pointer and
                    // would lose the old chain.
                    ZOK2FreeCandInf(g.cell->candinf);
                    g.cell->candinf = nullptr;
                    const auto start = std::chrono::steady_clock::now();
                    ZOK2CellCharRecog(&image, g.cell, f.vertical ? kCellModeVertical : kCellModeHorizontal,
                                      &g.cell->candinf);
                    const auto stop = std::chrono::steady_clock::now();
                    times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
                    cells.Add(zoktables::ChainCodes(g.cell->candinf), expected);
                    ZOK2FreeCandInf(g.cell->candinf);
                    g.cell->candinf = nullptr;
                    ZOK2CellCharRecog(&image, g.cell, kCellModeJudge, &g.cell->candinf);
                    judged.Add(zoktables::ChainCodes(g.cell->candinf), expected);
                    ++cellCount;
                }
                // Cells the structure missed count as wholly wrong.
                for (const auto& [key, text] : truth) {
                    // An empty reading leaves each expected character as an error. These cells
                    // enter neither cellCount nor times, so the printed number and the median
                    // cover just the cells found, while both rates include the missed ones.
                    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
                    cells.Add({}, zoktables::TruthCodes(text));
                    judged.Add({}, zoktables::TruthCodes(text));
                }
            }
            ZOK2FreeTableInf(table);
            ZOK2MemFree(image.data);
            ReadAsLines(renderer, texts, f.vertical, &lines);
        }
        // For an even number the median is the upper middle value: with 4 times it is index 2, the
        // third smallest.
        std::sort(times.begin(), times.end());
        const double median = times.empty() ? 0.0 : times[times.size() / 2];
        // Rates are fractions, scaled to percent here. The difference is in percentage points:
        // 0.052 for cells and 0.031 for lines prints +2.10, and a plus sign means the cells read
        // worse.
        std::printf("%-12s %6d %8.2f%% %8.2f%% %8.2f%% %+6.2f %8.1f\n", f.name, cellCount, 100 * cells.Rate(),
                    100 * judged.Rate(), 100 * lines.Rate(), 100 * (cells.Rate() - lines.Rate()), median);
    }
    ZOK2TerminateKanjiRecog();
    return 0;
}
