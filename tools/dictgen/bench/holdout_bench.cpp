// holdout_bench: top-1 accuracy per character class on a held-out design,
// clean and degraded, with the full search and the staged search.
//
//   holdout_bench <dictionary-dir> <design>[,<design>] [sizes...]
//
// The dictionaries (and jocrtab.dic) in <dictionary-dir> must have been
// generated without the given designs (zokdictgen --exclude-design). Every
// enabled category that is not a vertical form is drawn from every face of
// the designs (all weights) at each size (24-48 dots by default), once
// clean (threshold 128) and in kDegradedDraws scanned-looking variants drawn
// by seed from the scanner's range (tools/glyphs/scan_degrade.h: turn, blur
// and threshold, erosion or dilation, rough edges, specks; the seeds are the
// bench's own, apart from the generators'), and each glyph is read as an isolated box through ZOKRecogKanji with the
// em as the line size and the centre offset of the glyph's top in its em
// square, the way the generator places its samples. Each box is read twice:
// with the full search (group bit 0x400) and with the size-bucket search
// (listed or staged). A reading counts as right when its first code is the
// category's reported code, full-width and half-width forms alike.
//
// For each class (level-1 kanji, the level-2 list, hiragana, katakana,
// Latin and digits, symbols, the rest) the bench prints top-1 of the four
// readings, then the five commonest confusions of each reading. Two more
// columns count the full search's candidate that the look-alike checks
// selected (the voiced or plain kana, the bar or the dash, ...): the code a
// page's size revision starts from, where an isolated reading reports the
// first candidate.
//
// Under each class's row, a second row counts top-1 with the characters
// that look the same in isolation counted equal (context_pairs.h: へ/ヘ,
// ロ/口, カ/力, a small kana and its large form, ...): what is left between
// the two rows is what only the line's size and context can decide. A last
// block lists the five commonest confusions outside those sets, and the
// misses outside them by how far the true category's distance lies above
// the first one: within the voicing tests' slack (the look-alike checks may
// still choose it), within 100, farther, or not among the ten candidates.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kanji/char/dict/builtin_tables.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/char/lookalike/look_alike_gate.h"
#include "kanji/char/lookalike/shape_measures.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/settings.h"
#include "tools/dictgen/bench/bench_setup.h"
#include "tools/dictgen/char_classes.h"
#include "tools/dictgen/context_pairs.h"
#include "tools/dictgen/category_set.h"
#include "tools/dictgen/sampling.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/scan_degrade.h"

namespace {

constexpr int kMargin = 4;             // white dots around the glyph
constexpr int kTopConfusions = 5;      // confusions printed per class and reading
constexpr int kLargestSide = 405;      // the recognizer's largest box side, in dots
constexpr uint64_t kSeedCategory = 1000003ull;
constexpr uint64_t kSeedFace = 7919ull;
constexpr uint64_t kSeedSize = 131ull;
constexpr uint64_t kBenchSalt = 0x5EED0B3Cull;  // keeps the bench's draws apart from training's
constexpr int kDegradedDraws = 3;              // scanned-looking readings per glyph and size
constexpr int kCleanThreshold = 128;

enum Reading { kFullClean, kFullDegraded, kStagedClean, kStagedDegraded, kSelectedClean, kSelectedDegraded, kReadings };
const char* const kReadingNames[kReadings] = {"full clean",      "full degraded",  "staged clean",
                                              "staged degraded", "selected clean", "selected degr."};

struct Tally {
    int total = 0;
    int correct = 0;
    int sameShape = 0;  // misses read as a character of the same shape in isolation
    int otherByGap[4] = {};  // the other misses by their GapBand
    std::map<std::pair<uint16_t, uint16_t>, int> confusions;  // (true code, read code) -> count
};

// One isolated glyph as an image with a white margin, and its ink box.
struct BoxImage {
    std::vector<uint8_t> bits;
    ZOK_IMAGE image{};
    _OTBOX box{};
};

void MakeBoxImage(const zokglyphs::Glyph& g, BoxImage& out) {
    const int width = g.width + 2 * kMargin, height = g.height + 2 * kMargin;
    const int bytesPerRow = ((width + 15) / 16) * 2;
    out.bits.assign(static_cast<size_t>(bytesPerRow) * height, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.At(x, y)) {
                const int px = x + kMargin, py = y + kMargin;
                out.bits[static_cast<size_t>(py) * bytesPerRow + (px >> 3)] |= static_cast<uint8_t>(0x80 >> (px & 7));
            }
    out.image = ZOK_IMAGE{out.bits.data(), static_cast<int16_t>(width), static_cast<int16_t>(height),
                          static_cast<int16_t>(bytesPerRow)};
    out.box = _OTBOX{kMargin, kMargin, static_cast<int16_t>(kMargin + g.width - 1),
                     static_cast<int16_t>(kMargin + g.height - 1)};
}

// Distance bands of the true category above the first candidate.
enum GapBand { kGapWithinSlack, kGapWithin100, kGapFarther, kGapNotListed, kGapBands };
const char* const kGapBandNames[kGapBands] = {"within the voicing slack", "within 100", "farther", "not listed"};
constexpr int kNearGap = 100;

struct BoxReading {
    uint16_t first, selected;
    int gap;  // a GapBand
};

GapBand BandOf(const _ZOK_CandInf& rec, uint16_t truth) {
    for (int k = 0; k < kCandidateCount && rec.nominee[k].code != 0; ++k) {
        if (!dictgen::SameCharacter(rec.nominee[k].code, truth)) continue;
        const int gap = rec.nominee[k].score - rec.nominee[0].score;
        return gap <= shape::kVoicingDistanceSlack ? kGapWithinSlack : gap <= kNearGap ? kGapWithin100 : kGapFarther;
    }
    return kGapNotListed;
}

// The first and the selected code of the box read with the full search or
// the bucket search.
BoxReading Read(const BoxImage& b, int emSize, int top, bool full, uint16_t groups, uint16_t truth) {
    ZOKCategoryGroup = full ? static_cast<uint16_t>(groups | kCategoryGroupAll)
                            : static_cast<uint16_t>(groups & ~kCategoryGroupAll);
    ZOKTateYokoFlag = 0;
    _ZOK_CandInf rec{};
    const int w = b.box.x2 - b.box.x1 + 1, h = b.box.y2 - b.box.y1 + 1;
    rec.rect = ZOK_RECT{b.box.x1, b.box.y1, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    _OTBOX box = b.box;
    _OTBOX* pbox = &box;
    int confidence = 0, second = 0;
    ZOKRecogKanji(&rec, &b.image, &pbox, emSize, h, CentreOffsetInEm(emSize, top), &confidence, &second);
    return {rec.nominee[0].code, rec.nominee[SelectedIndex(&rec)].code, BandOf(rec, truth)};
}

// The anti-aliased drawing of a category, as the generator draws it: the
// character (or its spelled-out fallback), or a text side by side.
zokglyphs::GlyphCoverage CoverageOf(zokglyphs::Renderer& r, const dictgen::CategorySource& source, int size) {
    auto all = [&](const std::u32string& text) {
        if (text.empty()) return false;
        for (char32_t c : text)
            if (!r.HasGlyph(c)) return false;
        return true;
    };
    if (source.kind == dictgen::SourceKind::Glyph) {
        if (all(source.text))
            return source.text.size() == 1 ? r.Draw(source.text[0], size, false) : r.DrawText(source.text, size);
        if (all(source.fallback)) return r.DrawText(source.fallback, size);
    } else if (source.kind == dictgen::SourceKind::Text && all(source.text)) {
        return r.DrawText(source.text, size);
    }
    return {};
}

uint16_t Expected(int category) {
    _ZOK_CandInf r{};
    r.nominee[0].code = CategoryCode(category);
    MapExtCodes(&r);
    return r.nominee[0].code;
}

std::string Glyph(uint16_t code) {
    if (code == 0) return "(none)";
    const uint16_t full = dictgen::FullWidthForm(code);
    const char32_t u = zokglyphs::SjisToUnicode(full);
    if (u == 0) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", code);
        return hex;
    }
    return zokglyphs::Utf8Of(u);
}

void Count(Tally& t, uint16_t truth, uint16_t read, int gap) {
    ++t.total;
    if (dictgen::SameCharacter(truth, read)) {
        ++t.correct;
        return;
    }
    if (dictgen::SameShapeInIsolation(truth, read)) ++t.sameShape;
    else ++t.otherByGap[gap];
    ++t.confusions[{truth, read}];
}

void PrintTable(const std::vector<std::vector<Tally>>& tallies) {
    std::printf("%-16s %7s", "class", "glyphs");
    for (const char* name : kReadingNames) std::printf(" %15s", name);
    std::printf("\n");
    for (int c = 0; c < dictgen::kCharClasses; ++c) {
        const std::vector<Tally>& row = tallies[c];
        std::printf("%-16s %7d", dictgen::CharClassName(static_cast<dictgen::CharClass>(c)), row[kFullClean].total);
        for (int r = 0; r < kReadings; ++r) {
            const Tally& t = row[r];
            if (t.total == 0) std::printf(" %15s", "-");
            else std::printf(" %13.2f %%", 100.0 * t.correct / t.total);
        }
        std::printf("\n");
        std::printf("%-16s %7s", "  pairs equal", "");
        for (int r = 0; r < kReadings; ++r) {
            const Tally& t = row[r];
            if (t.total == 0) std::printf(" %15s", "-");
            else std::printf(" %13.2f %%", 100.0 * (t.correct + t.sameShape) / t.total);
        }
        std::printf("\n");
    }
    std::printf("(pairs equal: top-1 with context-only pairs counted equal)\n");
}

// The five commonest confusions of each class and reading; with
// `otherShapesOnly`, those between characters that differ in isolation.
void PrintConfusions(const std::vector<std::vector<Tally>>& tallies, bool otherShapesOnly) {
    for (int c = 0; c < dictgen::kCharClasses; ++c) {
        std::printf("%s, commonest confusions%s (true>read count):\n",
                    dictgen::CharClassName(static_cast<dictgen::CharClass>(c)),
                    otherShapesOnly ? " outside the context-only pairs" : "");
        for (int r = 0; r < kReadings; ++r) {
            const Tally& t = tallies[c][r];
            std::vector<std::pair<int, std::pair<uint16_t, uint16_t>>> list;
            for (const auto& [pair, n] : t.confusions)
                if (!otherShapesOnly || !dictgen::SameShapeInIsolation(pair.first, pair.second)) list.push_back({n, pair});
            std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            std::printf("  %-16s", kReadingNames[r]);
            for (size_t k = 0; k < list.size() && k < static_cast<size_t>(kTopConfusions); ++k)
                std::printf(" %s>%s %d", Glyph(list[k].second.first).c_str(), Glyph(list[k].second.second).c_str(),
                            list[k].first);
            std::printf("\n");
        }
    }
}

// The misses outside the same-shape sets of each class and reading, by how
// far the true category lies above the first candidate.
void PrintGaps(const std::vector<std::vector<Tally>>& tallies) {
    for (int c = 0; c < dictgen::kCharClasses; ++c) {
        std::printf("%s, misses outside the context-only pairs by the true category's distance above the first:\n",
                    dictgen::CharClassName(static_cast<dictgen::CharClass>(c)));
        for (int r = 0; r < kReadings; ++r) {
            std::printf("  %-16s", kReadingNames[r]);
            for (int g = 0; g < kGapBands; ++g) std::printf(" %s %d", kGapBandNames[g], tallies[c][r].otherByGap[g]);
            std::printf("\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: holdout_bench <dictionary-dir> <design>[,<design>] [sizes...]\n");
        return 2;
    }
    const std::vector<int> sizes = bench::SizesFrom(argc, argv, 3, {24, 32, 40, 48});
    for (int s : sizes)
        if (s < 8 || s > kLargestSide - 2 * kMargin) {
            std::fprintf(stderr, "size %d out of range\n", s);
            return 2;
        }
    if (!bench::LoadDictionaries(argv[1])) return 1;
    if (!BuiltinTablesLoaded()) {
        std::fprintf(stderr, "no jocrtab.dic beside the dictionaries\n");
        return 1;
    }
    const uint16_t groups = ZOKCategoryGroup;
    recogParameters = kDefaultRecogParameters;
    if (ZOKInitKanjiRcg() != 0) return 1;

    bench::HeldOut held;
    if (!bench::LoadHeldOut(argv[2], held)) return 1;
    std::vector<std::unique_ptr<zokglyphs::Renderer>> renderers;
    for (const zokglyphs::FontFace& face : held.faces) {
        renderers.push_back(std::make_unique<zokglyphs::Renderer>());
        if (!renderers.back()->Open(face)) {
            std::fprintf(stderr, "%s\n", renderers.back()->Error().c_str());
            return 1;
        }
    }

    std::vector<std::vector<Tally>> tallies(dictgen::kCharClasses, std::vector<Tally>(kReadings));
    const int n = CategoryCount - kVerticalFormCategories;
    BoxImage b;
    for (int i = 0; i < n; ++i) {
        if (!CategoryEnable[i] || held.categories[i].kind == dictgen::SourceKind::None) continue;
        const uint16_t truth = Expected(i);
        std::vector<Tally>& row = tallies[dictgen::ClassOf(CategoryCode(i))];
        for (size_t f = 0; f < held.faces.size(); ++f) {
            for (int size : sizes) {
                const zokglyphs::GlyphCoverage cov = CoverageOf(*renderers[f], held.categories[i], size);
                if (!cov.ok) continue;
                const uint64_t seed = (static_cast<uint64_t>(i) * kSeedCategory + f * kSeedFace +
                                       static_cast<uint64_t>(size) * kSeedSize) ^ kBenchSalt;
                for (int v = 0; v <= kDegradedDraws; ++v) {
                    zokglyphs::Glyph g;
                    if (v == 0) {
                        zokglyphs::RenderOptions clean;
                        clean.threshold = kCleanThreshold;
                        g = zokglyphs::Renderer::Finish(cov, clean);
                    } else {
                        g = zokglyphs::Degrade(cov, zokglyphs::DrawScanDegradation(seed + static_cast<uint64_t>(v)));
                    }
                    if (!g.hasInk) continue;
                    if (g.width + 2 * kMargin > kLargestSide || g.height + 2 * kMargin > kLargestSide) continue;
                    MakeBoxImage(g, b);
                    const int at = v == 0 ? 0 : 1;
                    const BoxReading full = Read(b, size, g.top, true, groups, truth);
                    const BoxReading staged = Read(b, size, g.top, false, groups, truth);
                    Count(row[kFullClean + at], truth, full.first, full.gap);
                    Count(row[kSelectedClean + at], truth, full.selected, full.gap);
                    Count(row[kStagedClean + at], truth, staged.first, staged.gap);
                }
            }
        }
    }
    std::printf("held-out %s: %zu faces, sizes", argv[2], held.faces.size());
    for (int s : sizes) std::printf(" %d", s);
    std::printf(", clean and %d scanned-looking draws each\n", kDegradedDraws);
    PrintTable(tallies);
    PrintConfusions(tallies, false);
    PrintConfusions(tallies, true);
    PrintGaps(tallies);
    bench::CloseEngine();
    return 0;
}
