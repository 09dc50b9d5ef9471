// The bench of character colours. Pages are set with the page setter (the
// truth: every glyph's code and ink box) and composed from the renderer's
// anti-aliased coverage, ink over white paper, each run of four characters
// in the next colour of the palette; the last two lines are white letters
// on a dark band. Pages are 24-bit, at 200 and 300 dpi, in two designs.
//
// Each page is started with ZOKSetOriginalImage and laid out with
// ZOKColorLayoutRecog (which finds the dark band and has it inverted in the
// copy image). Then two roads:
//   truth   SetCharColors, as the engine calls it, on one chain per line
//           built from the truth (one record per glyph, a line end after
//           it), with the reversed flag set for the band's lines;
//   engine  every region of the layout read through ZOK2ColorPartCharRecog,
//           each character matched to the glyph it overlaps most.
// For each colour it prints the share of characters whose colour lies
// within an L1 distance of 60 of the colour drawn, and the median
// distance; and the seconds per page of the truth road's colour calls.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/char_colours.h"
#include "pagehub/src/colours/colour_groups.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/page/page_context.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {
constexpr int kWithin = 60;            // L1 distance counted as the right colour
constexpr int kRunLength = 4;          // characters per colour run
constexpr int kBandLines = 2;          // lines of white letters on the dark band, at the end
constexpr int kFullCover = 255;
constexpr uint8_t kBand[3] = {40, 40, 70};  // the band's paper, red green blue
constexpr uint16_t kLineEnd = 10;
constexpr int kAreaDone = -1;

struct Ink {
    const char* name;
    uint8_t red, green, blue;
};
constexpr Ink kPalette[] = {
    {"black", 0, 0, 0},           {"red", 255, 0, 0},          {"green", 0, 128, 0},
    {"blue", 0, 0, 255},          {"dark red", 160, 0, 0},     {"purple", 128, 0, 128},
    {"grey", 100, 100, 100},
};
constexpr Ink kBandInk = {"white on band", 255, 255, 255};
constexpr int kPaletteSize = sizeof kPalette / sizeof kPalette[0];

const char* const kText =
    "日本語の文字を色ごとに読み分ける試験の頁です\n"
    "赤い字と青い字と緑の字が交互に並んでいます\n"
    "一行に二十文字ほどの漢字と仮名が続きます\n"
    "文書を元の色のまま作り直すための測定です\n"
    "紫や灰色の文字も同じように測られるでしょう\n"
    "最後の二行は暗い帯の上の白い文字になります\n"
    "白抜きの文字も正しい色で戻ってくるはずです\n"
    "帯の中では文字が明るく背景が暗くなります";

struct Stats {
    std::vector<int> distances;
};

struct Page {
    zokglyphs::SetPage set;
    std::vector<uint64_t> dib;
    std::vector<int> inkOfGlyph;  // index into kPalette, or kPaletteSize for the band
    int bandTop = 0, bandBottom = 0;
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(dib.data()); }
};

const Ink& InkOf(int index) { return index == kPaletteSize ? kBandInk : kPalette[index]; }
int32_t ValueOf(const Ink& i) { return ColourValue(i.red, i.green, i.blue); }

uint8_t Mix(int paper, int ink, int cover) { return uint8_t((paper * (kFullCover - cover) + ink * cover + 127) / kFullCover); }

bool Compose(zokglyphs::Renderer& renderer, int dpi, Page* page) {
    zokglyphs::PageLayout layout;
    layout.dpi = dpi;
    layout.pointSize = 10.5;
    page->set = zokglyphs::SetText(renderer, kText, layout);
    if (!page->set.ok) return false;
    const int w = page->set.Width(), h = page->set.Height(), em = page->set.emDots;
    const int lines = static_cast<int>(page->set.lines.size());
    page->bandTop = page->set.lines[lines - kBandLines].band.y1 - em / 2;
    page->bandBottom = page->set.lines[lines - 1].band.y2 + em / 2;
    std::vector<uint8_t> cover(size_t(w) * h, 0);
    std::vector<int> owner(size_t(w) * h, -1);
    for (size_t g = 0; g < page->set.glyphs.size(); ++g) {
        const zokglyphs::GlyphTruth& t = page->set.glyphs[g];
        const bool band = t.line >= lines - kBandLines;
        page->inkOfGlyph.push_back(band ? kPaletteSize : (t.line * 3 + t.index / kRunLength) % kPaletteSize);
        zokglyphs::RenderOptions options;
        options.pixelSize = em;
        const zokglyphs::Glyph bits = renderer.Render(t.codePoint, options);
        const zokglyphs::GlyphCoverage c = renderer.Draw(t.codePoint, em, false);
        if (!bits.hasInk || !c.ok) continue;
        const int originX = t.box.x1 - bits.left, originY = t.box.y1 - bits.top;
        for (int cy = 0; cy < c.height; ++cy)
            for (int cx = 0; cx < c.width; ++cx) {
                const int x = originX + cx - c.emLeft, y = originY + cy - c.emTop;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const int v = std::clamp(static_cast<int>(c.v[size_t(cy) * c.width + cx] + 0.5f), 0, kFullCover);
                if (v > cover[size_t(y) * w + x]) {
                    cover[size_t(y) * w + x] = uint8_t(v);
                    owner[size_t(y) * w + x] = static_cast<int>(g);
                }
            }
    }
    const int rowBytes = (w * 24 + 31) / 32 * 4;
    const size_t bytes = sizeof(BITMAPINFOHEADER) + size_t(rowBytes) * h;
    page->dib.assign((bytes + 7) / 8, 0);
    BITMAPINFOHEADER* hd = page->header();
    hd->biSize = sizeof(BITMAPINFOHEADER);
    hd->biWidth = w;
    hd->biHeight = h;
    hd->biPlanes = 1;
    hd->biBitCount = 24;
    hd->biSizeImage = uint32_t(rowBytes) * h;
    uint8_t* pixels = reinterpret_cast<uint8_t*>(hd) + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = pixels + size_t(rowBytes) * (h - 1 - y);
        const bool band = y >= page->bandTop && y <= page->bandBottom;
        for (int x = 0; x < w; ++x) {
            const int paper[3] = {band ? kBand[0] : 255, band ? kBand[1] : 255, band ? kBand[2] : 255};
            const int g = owner[size_t(y) * w + x];
            const int c = cover[size_t(y) * w + x];
            const Ink& ink = g < 0 ? kBandInk : InkOf(page->inkOfGlyph[size_t(g)]);
            const int cov = g < 0 ? 0 : c;
            row[3 * x + 2] = Mix(paper[0], ink.red, cov);
            row[3 * x + 1] = Mix(paper[1], ink.green, cov);
            row[3 * x + 0] = Mix(paper[2], ink.blue, cov);
        }
    }
    return true;
}

ZOK_RECT RectOf(const zokglyphs::PageBox& b) {
    return ZOK_RECT{int16_t(b.x1), int16_t(b.y1), int16_t(b.x2 - b.x1 + 1), int16_t(b.y2 - b.y1 + 1)};
}

// The truth road: one chain per line; returns the seconds of the colour calls.
double TruthRoad(Page& page, std::map<int, Stats>* stats) {
    double seconds = 0;
    const int lines = static_cast<int>(page.set.lines.size());
    for (int line = 0; line < lines; ++line) {
        std::vector<_ZOK_CandInf> records;
        std::vector<size_t> glyphOf;
        for (size_t g = 0; g < page.set.glyphs.size(); ++g) {
            if (page.set.glyphs[g].line != line) continue;
            _ZOK_CandInf r{};
            r.rect = RectOf(page.set.glyphs[g].box);
            r.nominee[0].code = page.set.glyphs[g].code;
            records.push_back(r);
            glyphOf.push_back(g);
        }
        _ZOK_CandInf end{};
        end.nominee[0].code = kLineEnd;
        records.push_back(end);
        for (size_t i = 0; i + 1 < records.size(); ++i) records[i].next = &records[i + 1];
        _ZOK_CandInf* head = &records[0];
        const auto start = std::chrono::steady_clock::now();
        SetCharColors(&head, line >= lines - kBandLines ? 1 : 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (size_t i = 0; i < glyphOf.size(); ++i) {
            const int ink = page.inkOfGlyph[glyphOf[i]];
            (*stats)[ink].distances.push_back(ColourDistance(records[i].color, ValueOf(InkOf(ink))));
        }
    }
    return seconds;
}

long Overlap(const ZOK_RECT& r, const zokglyphs::PageBox& b) {
    const long w = std::min<long>(r.x + r.width - 1, b.x2) - std::max<long>(r.x, b.x1) + 1;
    const long h = std::min<long>(r.y + r.height - 1, b.y2) - std::max<long>(r.y, b.y1) + 1;
    return w > 0 && h > 0 ? w * h : 0;
}

// The engine road over the laid-out regions; false when the engine does not read areas.
bool EngineRoad(Page& page, _ZOK_REGN* regions, std::map<int, Stats>* stats) {
    for (_ZOK_REGN* r = regions; r != nullptr; r = r->next) {
        if (r->bound == nullptr || (r->type != 0 && r->type != 1)) continue;
        ZOK_RECT area = *r->bound;
        int cursor = 0, status = 0;
        _ZOK_CandInf* chain = nullptr;
        do {
            chain = nullptr;
            status = ZOK2ColorPartCharRecog(0, &area, r->type, &cursor, &chain);
        } while (status == 0 && cursor != kAreaDone);
        if (status != 0) {
            ZOKFreeCandInf(chain);
            if (status == 17) return false;
            continue;
        }
        for (_ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
            const uint16_t code = c->nominee[0].code;
            if (code == kLineEnd || code == 0x8140 || code == 0x20) continue;
            long best = 0;
            size_t glyph = 0;
            for (size_t g = 0; g < page.set.glyphs.size(); ++g) {
                const long o = Overlap(c->rect, page.set.glyphs[g].box);
                if (o > best) best = o, glyph = g;
            }
            if (best == 0) continue;
            const int ink = page.inkOfGlyph[glyph];
            (*stats)[ink].distances.push_back(ColourDistance(c->color, ValueOf(InkOf(ink))));
        }
        ZOKFreeCandInf(chain);
    }
    return true;
}

void Print(const char* road, std::map<int, Stats>& stats) {
    std::printf("  %-7s %-14s %6s %9s %7s\n", road, "colour", "chars", "within60", "median");
    for (auto& [ink, s] : stats) {
        std::vector<int>& d = s.distances;
        if (d.empty()) continue;
        std::sort(d.begin(), d.end());
        const long within = std::count_if(d.begin(), d.end(), [](int v) { return v <= kWithin; });
        std::printf("  %-7s %-14s %6zu %8.1f%% %7d\n", "", InkOf(ink).name, d.size(), 100.0 * within / d.size(),
                    d[d.size() / 2]);
    }
}
}  // namespace

int main() {
    if (ZOKSetOCRPath(ZOK_BENCH_LIB_DIR) != 0 || ZOKInitKanjiRecog(1) != 0 || ZOKInitJPostProc() != 0) {
        std::fprintf(stderr, "colour_bench: the engine beside the bench did not start (set ZOK_DICT_DIR?)\n");
        return 1;
    }
    const std::vector<std::string> designs = {"ipa-gothic", "ipa-mincho"};
    std::map<int, Stats> allTruth, allEngine;
    for (const std::string& design : designs) {
        const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({design});
        if (faces.empty()) {
            std::printf("%s: no face installed\n", design.c_str());
            continue;
        }
        zokglyphs::Renderer renderer;
        if (!renderer.Open(faces.front())) continue;
        for (int dpi : {200, 300}) {
            Page page;
            if (!Compose(renderer, dpi, &page)) {
                std::printf("%s %d dpi: the page could not be set\n", design.c_str(), dpi);
                continue;
            }
            if (ZOKSetOriginalImage(page.header(), dpi, dpi) != 0) continue;
            _ZOK_REGN* regions = nullptr;
            ZOK_RECT whole{0, 0, int16_t(page.set.Width()), int16_t(page.set.Height())};
            const int laid = ZOKColorLayoutRecog(&whole, &regions);
            std::map<int, Stats> truth, engine;
            const double seconds = TruthRoad(page, &truth);
            const bool engineRead = laid == 0 && EngineRoad(page, regions, &engine);
            ZOKFreeRegionInf(regions);
            EndPage();
            std::printf("%s %d dpi, %zu characters: colour callbacks %.4f s per page%s\n", design.c_str(), dpi,
                        page.set.glyphs.size(), seconds, engineRead ? "" : " (the engine road did not run)");
            Print("truth", truth);
            if (engineRead) Print("engine", engine);
            for (auto& [ink, s] : truth)
                allTruth[ink].distances.insert(allTruth[ink].distances.end(), s.distances.begin(), s.distances.end());
            for (auto& [ink, s] : engine)
                allEngine[ink].distances.insert(allEngine[ink].distances.end(), s.distances.begin(), s.distances.end());
        }
    }
    std::printf("all pages (target: at least 99%% within 60 for every colour)\n");
    Print("truth", allTruth);
    Print("engine", allEngine);
    ZOKTerminateJPostProc();
    ZOKTerminateKanjiRecog();
    return 0;
}
