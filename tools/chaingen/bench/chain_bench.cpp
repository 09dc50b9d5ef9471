// chain_bench: accuracy of the printed-character chain recognizer on one
// design that the dictionary was trained without.
//   chain_bench <dictionary directory> <design> [pixel size]...
// Renders every category in every face of the design, clean and once more
// with a scanned-looking degradation (fixed seeds), recognises each glyph
// with RecogFont (horizontal forms in a horizontal line, vertical forms in a
// vertical one; the line is the em square) and prints, clean and degraded:
// the top-1 and top-10 rates, top-1 per face and per class with the five
// commonest confusions, and the distribution of the gap between the first
// two distances for right and wrong reads.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/common/codes/code_page.h"
#include "tools/chaingen/categories.h"
#include "tools/chaingen/samples.h"
#include "tools/glyphs/scan_degrade.h"

namespace {

constexpr int kConfusionsShown = 5;

struct Rate {
    long total = 0, right = 0;
    void Add(bool ok) {
        ++total;
        right += ok;
    }
    double Percent() const { return total ? 100.0 * right / total : 0.0; }
};

struct Tally {
    Rate top1, top10;
    std::vector<int> rightGaps, wrongGaps;
    std::map<std::string, Rate> perFace;
    std::map<std::string, Rate> perClass;
    std::map<std::string, std::map<std::pair<uint16_t, uint16_t>, int>> confusions;  // class -> (truth, read)
};

const char* ClassOf(uint32_t mask) {
    if (mask & chaingen::kMaskKanji) return "kanji";
    if (mask & chaingen::kMaskHiragana) return "hiragana";
    if (mask & chaingen::kMaskKatakana) return "katakana";
    if (mask & (chaingen::kMaskLatin | chaingen::kMaskDigit)) return "latin+digits";
    if (mask & chaingen::kMaskGreekSpecial) return "greek+special";
    return "symbols";
}

int Percentile(std::vector<int> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1))];
}

double ShareBelow(const std::vector<int>& v, int limit) {
    if (v.empty()) return 0;
    return 100.0 * std::count_if(v.begin(), v.end(), [&](int g) { return g < limit; }) / v.size();
}

std::string Shown(uint16_t code) {
    const char32_t cp = zokglyphs::SjisToUnicode(code);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", code);
    return cp ? zokglyphs::Utf8Of(cp) : std::string(hex);
}

// Reads one glyph and adds it to the tally; false when it was not read.
bool Read(const zokglyphs::Glyph& g, const chaingen::Category& cat, uint16_t expected, int size,
          const std::string& face, Tally& tally) {
    if (!g.hasInk) return false;
    chaingen::GlyphImage img = chaingen::ToImage(g, 2);
    ZOK_IMAGE zi{img.rows.data(), static_cast<int16_t>(img.width), static_cast<int16_t>(img.height),
                 static_cast<int16_t>(img.bytesPerRow)};
    _ZOK_CandInf rec{};
    rec.rect = ZOK_RECT{static_cast<int16_t>(img.inkX), static_cast<int16_t>(img.inkY),
                        static_cast<int16_t>(img.inkW), static_cast<int16_t>(img.inkH)};
    // The line is the em square: its far edge is its bottom row (or its
    // right column in vertical writing).
    const int offset = CentreOffsetInEm(size, cat.vertical ? g.left : g.top);
    if (RecogFont(&rec, &zi, size, offset, cat.vertical ? 1 : 0) != 0) return false;
    bool inTen = false;
    for (const auto& nom : rec.nominee) inTen = inTen || nom.code == expected;
    tally.top10.Add(inTen);
    const int gap = rec.nominee[1].code ? rec.nominee[1].score - rec.nominee[0].score : 1000;
    const bool right = rec.nominee[0].code == expected;
    tally.top1.Add(right);
    tally.perFace[face].Add(right);
    const char* cls = ClassOf(cat.mask);
    tally.perClass[cls].Add(right);
    if (right) {
        tally.rightGaps.push_back(gap);
    } else {
        tally.wrongGaps.push_back(gap);
        ++tally.confusions[cls][{expected, static_cast<uint16_t>(rec.nominee[0].code)}];
    }
    return true;
}

void Print(const char* what, const std::string& design, const Tally& t) {
    std::printf("design %s, %s: %ld glyphs, top-1 %.2f%%, top-10 %.2f%%\n", design.c_str(), what, t.top1.total,
                t.top1.Percent(), t.top10.Percent());
    for (const auto& [face, rate] : t.perFace)
        std::printf("  face %-32s %6ld  top-1 %.2f%%\n", face.c_str(), rate.total, rate.Percent());
    for (const auto& [cls, rate] : t.perClass) {
        std::printf("  class %-14s %6ld  top-1 %.2f%%  ", cls.c_str(), rate.total, rate.Percent());
        std::vector<std::pair<int, std::pair<uint16_t, uint16_t>>> list;
        const auto found = t.confusions.find(cls);
        if (found != t.confusions.end())
            for (const auto& [pair, n] : found->second) list.push_back({-n, pair});
        std::sort(list.begin(), list.end());
        for (size_t i = 0; i < list.size() && i < static_cast<size_t>(kConfusionsShown); ++i)
            std::printf(" %s>%s %d", Shown(list[i].second.first).c_str(), Shown(list[i].second.second).c_str(),
                        -list[i].first);
        std::printf("\n");
    }
    std::printf("  gap right: median %d, 10%% %d, below 30: %.1f%%\n", Percentile(t.rightGaps, 0.5),
                Percentile(t.rightGaps, 0.1), ShareBelow(t.rightGaps, 30));
    std::printf("  gap wrong: median %d, 90%% %d, below 30: %.1f%%\n", Percentile(t.wrongGaps, 0.5),
                Percentile(t.wrongGaps, 0.9), ShareBelow(t.wrongGaps, 30));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: chain_bench <dictionary dir> <design> [pixel size]...\n");
        return 2;
    }
    setenv("ZOK_DICT_DIR", argv[1], 1);
    const std::string design = argv[2];
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {32, 48};
    if (InitFontChainDicRecog() != 0) {
        std::fprintf(stderr, "chain_bench: no jocr4.dic in %s\n", argv[1]);
        return 1;
    }
    CodePageBase* page = GetFontChainDicRecog()->GetCodePage();
    const auto categories = chaingen::BuildCategories(ZOK_CHAIN_LEVEL2);
    Tally clean, degraded;
    for (const auto& face : zokglyphs::FontsOf({design})) {
        zokglyphs::Renderer r;
        if (!r.Open(face)) continue;
        for (const auto& cat : categories) {
            if (!r.HasGlyph(cat.unicode)) continue;
            const uint16_t expected = page ? page->MapPrivateCode(cat.code) : cat.code;
            for (int size : sizes) {
                const zokglyphs::GlyphCoverage cov = r.Draw(cat.unicode, size, cat.vertical);
                if (!cov.ok) continue;
                Read(zokglyphs::Renderer::Finish(cov, zokglyphs::RenderOptions{}), cat, expected, size, face.family,
                     clean);
                // Seeds of their own (odd), apart from the generator's.
                const uint64_t seed = (static_cast<uint64_t>(cat.code) << 20) ^ (static_cast<uint64_t>(size) << 8) ^
                                      (face.family.size() << 1) ^ 1;
                Read(zokglyphs::Degrade(cov, zokglyphs::DrawScanDegradation(seed)), cat, expected, size, face.family,
                     degraded);
            }
        }
    }
    TermChainDicRecogs();
    if (clean.top1.total == 0) {
        std::fprintf(stderr, "chain_bench: nothing recognised for design %s\n", design.c_str());
        return 1;
    }
    Print("clean", design, clean);
    Print("degraded", design, degraded);
    return 0;
}
