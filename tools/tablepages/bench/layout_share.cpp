// The layout share: each page is drawn by the layout page maker, turned
// by ImageMagick (TurnTablePage), and laid out by ZOK2LayoutRecog with
// reverse mode on (the pass that tests large boxes for ruled tables); the
// regions of kind 3 anywhere in the tree are counted.
#include "tools/tablepages/bench/layout_share.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_records.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "platform/basis/process/memory.h"
#include "tools/tablepages/layout_pages.h"

namespace tablebench {

namespace {

const int kResolutions[] = {300, 200};
const double kSkews[] = {0.0, 0.5, -0.5};
const char* const kCellWords[] = {"項目", "東京都", "氏名", "合計", "備考", "予定表", "12,500", "確認"};

// Siblings are walked by the loop and children by recursion, so a table nested inside another
// region counts as well: a table next to a text block that holds one gives 2.
int CountTables(const _ZOK_REGN* r) {
    int n = 0;
    for (; r != nullptr; r = r->next) n += (r->type == kBlockTable) + CountTables(r->child);
    return n;
}

// Table regions that layout finds on the page; -1 when layout fails.
int TableRegions(const zoktables::TablePage& page, int dpi) {
    // The layout settings are globals. They are saved here and put back after the call, so a
    // return added in between would leave them changed for the rest of the program.
    const int32_t resolution = imgResolution;
    const uint16_t mode = g_layoutMode;
    const int reverse = g_reverseMode;
    imgResolution = dpi;
    g_layoutMode = 0;
    g_reverseMode = 1;
    const int stride = ((page.width + 7) / 8 + 1) / 2 * 2;
    // The vector owns the pixels and has to outlive the layout call; the image just points into
    // it, so its data must not go to ZOK2MemFree.
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * page.height, 0);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.page[static_cast<size_t>(y) * page.width + x])
                bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    ZOK_IMAGE image{bits.data(), static_cast<int16_t>(page.width), static_cast<int16_t>(page.height),
                    static_cast<int16_t>(stride)};
    ZOK_RECT rect{0, 0, static_cast<int16_t>(page.width), static_cast<int16_t>(page.height)};
    _ZOK_REGN* tree = nullptr;
    const int status = ZOK2LayoutRecog(&image, &rect, &tree);
    // The count has to be taken before the tree is freed.
    const int n = status == 0 ? CountTables(tree) : -1;
    ZOK2FreeRegionInf(tree);
    imgResolution = resolution;
    g_layoutMode = mode;
    g_reverseMode = reverse;
    return n;
}

struct Random {
    uint64_t state;
    int In(int lo, int hi) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return lo + static_cast<int>(z % static_cast<uint64_t>(hi - lo + 1));
    }
};

}  // namespace

bool RunLayoutShare(int pagesPerCase, const std::string& scratchDir) {
    // With zero pages per case the percentages below would divide by zero.
    if (pagesPerCase <= 0) return false;
    Random rng{20261217};
    int pages = 0, single = 0, controls = 0, controlTables = 0;
    std::printf("\n%-22s %5s %6s %8s %s\n", "layout pages", "dpi", "skew", "pages", "exactly one table region");
    for (int dpi : kResolutions)
        for (double skew : kSkews) {
            int ok = 0;
            for (int n = 0; n < pagesPerCase; ++n) {
                const int rows = rng.In(3, 8), columns = rng.In(3, 6);
                std::vector<zoktables::CellText> texts;
                // The first column always gets a word, without a draw, and each other cell gets
                // one with a chance of one in three: 5 rows of 4 columns carry about 5 + 15 / 3 =
                // 10 words. In(0, 7) covers the 8 entries of kCellWords and must follow its
                // length.
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < columns; ++c)
                        if (c == 0 || rng.In(0, 2) == 0) texts.push_back({r, c, kCellWords[rng.In(0, 7)]});
                const zoktables::TablePage level = zoktables::MakeTableBetweenParagraphs(dpi, rows, columns, texts);
                zoktables::TablePage turned;
                if (!level.error.empty() || !zoktables::TurnTablePage(level, skew, scratchDir, &turned)) return false;
                // A failed layout (-1) and a table split into two regions both count as misses.
                ok += TableRegions(turned, dpi) == 1;
            }
            std::printf("%-22s %5d %+6.1f %8d %5.0f%%\n", "table between text", dpi, skew, pagesPerCase,
                        100.0 * ok / pagesPerCase);
            pages += pagesPerCase;
            single += ok;
        }
    const zoktables::ControlKind kinds[] = {zoktables::ControlKind::kFramed, zoktables::ControlKind::kUnderlined,
                                            zoktables::ControlKind::kColumns};
    const char* const names[] = {"framed paragraph", "two underlines", "columns, separator"};
    // kinds and names are matched by index. Each kind gets 2 resolutions times 3 skews, 6 pages,
    // whatever pagesPerCase is.
    for (int k = 0; k < 3; ++k) {
        int withTable = 0, made = 0;
        for (int dpi : kResolutions)
            for (double skew : kSkews) {
                const zoktables::TablePage level = zoktables::MakeControlPage(kinds[k], dpi);
                zoktables::TablePage turned;
                if (!level.error.empty() || !zoktables::TurnTablePage(level, skew, scratchDir, &turned)) return false;
                // Any nonzero result counts, so a failed layout is held against the control page
                // like a table found by mistake.
                withTable += TableRegions(turned, dpi) != 0;
                ++made;
            }
        std::printf("%-22s  both  all  %8d %5d with a table region\n", names[k], made, withTable);
        controls += made;
        controlTables += withTable;
    }
    // The cases have equal numbers of pages, so the first figure is also the mean of the six
    // percentages above. With 10 pages per case, 57 hits of 60 print 95.0%.
    std::printf("layout pages with exactly one table region: %.1f%% of %d; control pages with one: %d of %d\n",
                100.0 * single / pages, pages, controlTables, controls);
    return true;
}

}  // namespace tablebench
