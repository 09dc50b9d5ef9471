// chain_bench: accuracy of the printed-character chain recognizer on one
// design that the dictionary was trained without.
//   chain_bench <dictionary directory> <design> [pixel size]...
// Renders every category of the design's faces, recognises each glyph with
// RecogFont (horizontal forms in a horizontal line, vertical forms in a
// vertical one) and prints the top-1 and top-10 rates and the distribution
// of the gap between the first two distances for right and wrong reads.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/common/code_page.h"
#include "tools/chaingen/categories.h"
#include "tools/chaingen/samples.h"

namespace {

struct Tally {
    long total = 0, top1 = 0, top10 = 0;
    std::vector<int> rightGaps, wrongGaps;
};

int Percentile(std::vector<int> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1))];
}

double ShareBelow(const std::vector<int>& v, int limit) {
    if (v.empty()) return 0;
    return 100.0 * std::count_if(v.begin(), v.end(), [&](int g) { return g < limit; }) / v.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: chain_bench <dictionary dir> <design> [pixel size]...\n");
        return 2;
    }
    setenv("ZOK_DICT_DIR", argv[1], 1);
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {32, 48};
    if (InitFontChainDicRecog() != 0) {
        std::fprintf(stderr, "chain_bench: no jocr4.dic in %s\n", argv[1]);
        return 1;
    }
    CodePageBase* page = GetFontChainDicRecog()->GetCodePage();
    const auto categories = chaingen::BuildCategories(ZOK_CHAIN_LEVEL2);
    Tally tally;
    for (const auto& face : zokglyphs::FontsOf({argv[2]})) {
        zokglyphs::Renderer r;
        if (!r.Open(face)) continue;
        for (const auto& cat : categories) {
            if (!r.HasGlyph(cat.unicode)) continue;
            const uint16_t expected = page ? page->MapPrivateCode(cat.code) : cat.code;
            for (int size : sizes) {
                zokglyphs::RenderOptions ro;
                ro.pixelSize = size;
                ro.vertical = cat.vertical;
                const zokglyphs::Glyph g = r.Render(cat.unicode, ro);
                if (!g.hasInk) continue;
                chaingen::GlyphImage img = chaingen::ToImage(g, 2);
                ZOK_IMAGE zi{img.rows.data(), static_cast<int16_t>(img.width), static_cast<int16_t>(img.height),
                             static_cast<int16_t>(img.bytesPerRow)};
                _ZOK_CandInf rec{};
                rec.rect = ZOK_RECT{static_cast<int16_t>(img.inkX), static_cast<int16_t>(img.inkY),
                                    static_cast<int16_t>(img.inkW), static_cast<int16_t>(img.inkH)};
                // The line is the em square: its far edge is its bottom row
                // (or its right column in vertical writing).
                const int offset = CentreOffsetInEm(size, cat.vertical ? g.left : g.top);
                if (RecogFont(&rec, &zi, size, offset, cat.vertical ? 1 : 0) != 0) continue;
                ++tally.total;
                bool inTen = false;
                for (const auto& nom : rec.nominee) inTen = inTen || nom.code == expected;
                tally.top10 += inTen;
                const int gap = rec.nominee[1].code ? rec.nominee[1].score - rec.nominee[0].score : 1000;
                if (rec.nominee[0].code == expected) {
                    ++tally.top1;
                    tally.rightGaps.push_back(gap);
                } else {
                    tally.wrongGaps.push_back(gap);
                }
            }
        }
    }
    TermChainDicRecogs();
    if (tally.total == 0) {
        std::fprintf(stderr, "chain_bench: nothing recognised for design %s\n", argv[2]);
        return 1;
    }
    std::printf("design %s: %ld glyphs, top-1 %.2f%%, top-10 %.2f%%\n", argv[2], tally.total,
                100.0 * tally.top1 / tally.total, 100.0 * tally.top10 / tally.total);
    std::printf("gap right: median %d, 10%% %d, below 30: %.1f%%\n", Percentile(tally.rightGaps, 0.5),
                Percentile(tally.rightGaps, 0.1), ShareBelow(tally.rightGaps, 30));
    std::printf("gap wrong: median %d, 90%% %d, below 30: %.1f%%\n", Percentile(tally.wrongGaps, 0.5),
                Percentile(tally.wrongGaps, 0.9), ShareBelow(tally.wrongGaps, 30));
    return 0;
}
