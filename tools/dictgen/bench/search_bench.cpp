// search_bench: the main classifier's searches on text lines of a held-out
// font design.
//
//   search_bench <dictionary-dir> <design>[,<design>] [h|v|hv] [sizes...]
//
// The dictionaries (and jocrtab.dic) in <dictionary-dir> must have been
// generated without the given designs (zokdictgen --exclude-design). Every
// category that can be drawn is set, in category order, on lines of 24
// characters (horizontal lines: each glyph at its em position on the pen
// line; vertical lines: the vertical forms, or upright glyphs, stacked em
// square by em square). Every glyph box goes through ZOKRecogKanji with the
// line's true line size (the em size) and centre offset (the box's leading
// edge to the line's far edge, plus 1), once with the full search (group
// bit 0x400) and once with the size-bucket search (listed or staged). The
// bench prints top-1 accuracy and characters per second of both, their
// first-candidate agreement and the speed ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kanji/char/dict/builtin_tables.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "tools/dictgen/bench/bench_setup.h"
#include "tools/dictgen/category_set.h"
#include "tools/dictgen/sampling.h"
#include "tools/glyphs/page_setter.h"

namespace {

constexpr int kLineLength = 24;
constexpr int kMargin = 4;

struct Box {
    _OTBOX box;
    int lineSize;
    int centreOffset;
    int category;
    bool vertical;
};

struct Page {
    zokglyphs::SetPage set;
    std::vector<Box> boxes;
};

// One line of glyphs as its own page strip, set by the page setter: across
// a line each glyph at its advance plus size / 8, down a column one em each.
Page SetLine(const std::vector<std::pair<int, zokglyphs::Glyph>>& glyphs, int size, bool vertical) {
    zokglyphs::PageLayout layout;
    layout.vertical = vertical;
    layout.pixelSize = size;
    layout.margin = kMargin + size;
    layout.spacing = vertical ? 0 : size / 8;
    std::vector<zokglyphs::LineToSet> lines(1);
    for (const auto& [category, g] : glyphs) lines[0].glyphs.push_back({g, 0, 0, category, false});
    Page p;
    p.set = zokglyphs::SetGlyphs(lines, layout);
    if (!p.set.ok) {
        std::fprintf(stderr, "line not set: %s\n", p.set.error.c_str());
        return p;
    }
    const zokglyphs::PageBox& band = p.set.lines[0].band;
    for (const zokglyphs::GlyphTruth& t : p.set.glyphs) {
        Box b{};
        b.box = _OTBOX{static_cast<int16_t>(t.box.x1), static_cast<int16_t>(t.box.y1), static_cast<int16_t>(t.box.x2),
                       static_cast<int16_t>(t.box.y2)};
        b.lineSize = size;
        b.centreOffset = vertical ? CentreOffset(band.x2, t.box.x1) : CentreOffset(band.y2, t.box.y1);
        b.category = t.tag;
        b.vertical = vertical;
        p.boxes.push_back(b);
    }
    return p;
}

struct Run {
    std::vector<uint16_t> first;
    int correct = 0;
    double seconds = 0.0;
};

uint16_t Expected(int category) {
    _ZOK_CandInf r{};
    r.nominee[0].code = CategoryCode(category);
    MapExtCodes(&r);
    return r.nominee[0].code;
}

void Recognise(const std::vector<Page>& pages, bool full, uint16_t groups, Run& run) {
    ZOKCategoryGroup = full ? static_cast<uint16_t>(groups | kCategoryGroupAll) : static_cast<uint16_t>(groups & ~kCategoryGroupAll);
    const auto start = std::chrono::steady_clock::now();
    for (const Page& p : pages) {
        for (const Box& b : p.boxes) {
            _ZOK_CandInf rec{};
            rec.rect = ZOK_RECT{b.box.x1, b.box.y1, static_cast<int16_t>(b.box.x2 - b.box.x1 + 1),
                                static_cast<int16_t>(b.box.y2 - b.box.y1 + 1)};
            _OTBOX box = b.box;
            _OTBOX* pbox = &box;
            int confidence = 0, second = 0;
            ZOKTateYokoFlag = b.vertical ? 1 : 0;
            ZOKRecogKanji(&rec, &p.set.image, &pbox, b.lineSize, b.box.y2 - b.box.y1 + 1, b.centreOffset, &confidence,
                          &second);
            run.first.push_back(rec.nominee[0].code);
            run.correct += rec.nominee[0].code == Expected(b.category);
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: search_bench <dictionary-dir> <design>[,<design>] [h|v|hv] [sizes...]\n");
        return 2;
    }
    const std::string directions = argc > 3 ? argv[3] : "hv";
    const std::vector<int> sizes = bench::SizesFrom(argc, argv, 4, {24, 32, 40});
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
    const std::vector<dictgen::CategorySource>& categories = held.categories;
    const std::vector<zokglyphs::FontFace>& faces = held.faces;
    dictgen::SampleRenderer renderer(faces);
    const dictgen::Variant& clean = bench::kCleanVariant;
    std::vector<Page> pages;
    const int n = CategoryCount - kVerticalFormCategories;
    for (int face = 0; face < static_cast<int>(faces.size()); ++face) {
        for (int size : sizes) {
            for (char d : directions) {
                const bool vertical = d == 'v';
                std::vector<std::pair<int, zokglyphs::Glyph>> line;
                for (int i = 0; i < n; ++i) {
                    if (!CategoryEnable[i]) continue;
                    zokglyphs::Glyph g;
                    const bool ok = vertical ? renderer.RenderVertical(categories[i], face, size, g)
                                             : renderer.RenderOne(categories[i], face, size, clean, 1, g);
                    if (!ok || g.width > 405 || g.height > 405) continue;
                    line.emplace_back(i, std::move(g));
                    if (static_cast<int>(line.size()) == kLineLength) {
                        pages.push_back(SetLine(line, size, vertical));
                        line.clear();
                    }
                }
                if (!line.empty()) pages.push_back(SetLine(line, size, vertical));
            }
        }
    }
    Run full, bucket;
    Recognise(pages, true, groups, full);
    Recognise(pages, false, groups, bucket);
    const size_t total = full.first.size();
    size_t agree = 0;
    for (size_t k = 0; k < total; ++k) agree += full.first[k] == bucket.first[k];
    auto pct = [&](double v) { return total ? 100.0 * v / static_cast<double>(total) : 0.0; };
    std::printf("held-out %s, lines %s, sizes", argv[2], directions.c_str());
    for (int s : sizes) std::printf(" %d", s);
    std::printf(": %zu boxes\n", total);
    std::printf("full search:        top-1 %.2f %%, %.0f characters/s\n", pct(full.correct), total / full.seconds);
    std::printf("staged/listed:      top-1 %.2f %%, %.0f characters/s\n", pct(bucket.correct), total / bucket.seconds);
    std::printf("first-candidate agreement %.2f %%, speed ratio %.1f\n", pct(static_cast<double>(agree)),
                full.seconds / bucket.seconds);
    bench::CloseEngine();
    return 0;
}
