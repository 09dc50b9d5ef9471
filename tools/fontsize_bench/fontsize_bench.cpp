// fontsize_bench: paragraphs set solid (one em from character to character)
// in horizontal lines and vertical columns, at 9, 10.5, 12 and 14 points and
// 200, 300 and 400 dpi, from the first training font. For each page the
// chain is built from the setter's truth (one record per glyph with its ink
// box, a line feed after every line) and estimated twice: by ZOKCalcFontSize
// on the host's chain, and by the font-size callback as the engine calls it
// at the end of an area (mode 0, slope 0, no blanks). It prints the size
// ZOKGetFontSize reports against the size set, the pitches, the error, and
// the seconds per estimate; the target is 5 % over lines of ten or more
// characters.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/page/page_context.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

constexpr double kTargetShare = 0.05;
constexpr int kLineEms = 20;  // characters per line
constexpr int kRepeats = 20;  // estimates timed per page
const char* const kText =
    "日本語の文書を再現するためには、認識した文字の大きさと行の間隔を知る必要がある。"
    "この段落は一文字ずつ同じ送りで組まれていて、行の長さは二十文字である。"
    "文字の箱から求めた大きさを組んだ大きさと比べる。";

struct Record {
    uint16_t code;
    ZOK_RECT box;
};

// The truth as a chain of records, a line feed after every line.
std::vector<Record> TruthRecords(const zokglyphs::SetPage& page) {
    std::vector<Record> records;
    int line = 0;
    for (const zokglyphs::GlyphTruth& g : page.glyphs) {
        if (g.line != line) {
            records.push_back({kLineEndCode, {}});
            line = g.line;
        }
        if (g.box.Empty()) continue;
        records.push_back({g.code, ZOK_RECT{int16_t(g.box.x1), int16_t(g.box.y1), int16_t(g.box.x2 - g.box.x1 + 1),
                                             int16_t(g.box.y2 - g.box.y1 + 1)}});
    }
    records.push_back({kLineEndCode, {}});
    return records;
}

_ZOK_CandInf* MakeChain(const std::vector<Record>& records) {
    _ZOK_CandInf* head = nullptr;
    _ZOK_CandInf** link = &head;
    for (const Record& r : records) {
        _ZOK_CandInf* c = ZOKCreateCandInf();
        if (c == nullptr) break;
        c->nominee[0].code = r.code;
        c->rect = r.box;
        *link = c;
        link = &c->next;
    }
    return head;
}

// The union of the ink boxes: the area the chain is read in.
ZOK_RECT AreaOf(const std::vector<Record>& records) {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    for (const Record& r : records) {
        if (r.code == kLineEndCode) continue;
        x1 = std::min<int>(x1, r.box.x);
        y1 = std::min<int>(y1, r.box.y);
        x2 = std::max(x2, r.box.x + r.box.width - 1);
        y2 = std::max(y2, r.box.y + r.box.height - 1);
    }
    return ZOK_RECT{int16_t(x1), int16_t(y1), int16_t(x2 - x1 + 1), int16_t(y2 - y1 + 1)};
}

struct Reading {
    int size, charPitch, linePitch;
    double seconds;
};

template <class Estimate>
Reading Read(const std::vector<Record>& records, Estimate estimate) {
    Reading reading{};
    double seconds = 0.0;
    for (int i = 0; i < kRepeats; ++i) {
        _ZOK_CandInf* chain = MakeChain(records);
        const auto start = std::chrono::steady_clock::now();
        estimate(&chain);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ZOKFreeCandInf(chain);
    }
    ZOKGetFontSize(&reading.size, &reading.charPitch, &reading.linePitch);
    reading.seconds = seconds / kRepeats;
    return reading;
}

}  // namespace

int main() {
    if (ZOKSetOCRPath(ZOK_BENCH_LIB_DIR) != 0 || ZOKInitKanjiRecog(1) != 0) {
        std::fprintf(stderr, "the engine in %s does not start (set ZOK_DICT_DIR)\n", ZOK_BENCH_LIB_DIR);
        return 1;
    }
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty()) {
        std::fprintf(stderr, "no training font installed\n");
        return 1;
    }
    zokglyphs::Renderer renderer;
    if (!renderer.Open(fonts.front())) {
        std::fprintf(stderr, "cannot open %s\n", fonts.front().path.c_str());
        return 1;
    }
    std::printf("font %s\n", fonts.front().family.c_str());
    std::printf("%-10s %5s %4s | %-26s | %-26s\n", "", "", "", "ZOKCalcFontSize", "callback (mode 0)");
    std::printf("%-10s %5s %4s | %5s %4s %4s %6s %4s | %5s %4s %4s %6s %4s\n", "direction", "pt", "dpi", "size",
                "char", "line", "error", "ms", "size", "char", "line", "error", "ms");
    double worst = 0.0;
    int pages = 0, missed = 0;
    for (bool vertical : {false, true}) {
        for (double points : {9.0, 10.5, 12.0, 14.0}) {
            for (int dpi : {200, 300, 400}) {
                zokglyphs::PageLayout layout;
                layout.vertical = vertical;
                layout.pointSize = points;
                layout.dpi = dpi;
                const int em = zokglyphs::EmDots(layout);
                layout.pitch = em;
                layout.halfWidthLatin = false;
                layout.lineLength = kLineEms * em;
                zokglyphs::SetPage page = zokglyphs::SetText(renderer, kText, layout);
                if (!page.ok) {
                    std::fprintf(stderr, "page not set: %s\n", page.error.c_str());
                    return 1;
                }
                g_page.xDpi = dpi;
                const std::vector<Record> records = TruthRecords(page);
                ZOK_RECT area = AreaOf(records);
                const int direction = vertical ? 1 : 0;
                const Reading host = Read(records, [&](_ZOK_CandInf** chain) {
                    ZOKCalcFontSize(chain, &area, direction);
                });
                const Reading engine = Read(records, [&](_ZOK_CandInf** chain) {
                    CalcLineFontSize(chain, &area, static_cast<short>(direction), 0, 0, 0);
                });
                const double set = points * 10.0;
                const double hostError = (host.size - set) / set;
                const double engineError = (engine.size - set) / set;
                worst = std::max({worst, std::fabs(hostError), std::fabs(engineError)});
                ++pages;
                missed += std::fabs(hostError) > kTargetShare || std::fabs(engineError) > kTargetShare;
                std::printf("%-10s %5.1f %4d | %5d %4d %4d %+5.1f%% %4.3f | %5d %4d %4d %+5.1f%% %4.3f\n",
                            vertical ? "vertical" : "horizontal", points, dpi, host.size, host.charPitch,
                            host.linePitch, hostError * 100, host.seconds * 1e3, engine.size, engine.charPitch,
                            engine.linePitch, engineError * 100, engine.seconds * 1e3);
            }
        }
    }
    std::printf("pages %d, outside %.0f %%: %d, worst error %.1f %%\n", pages, kTargetShare * 100, missed,
                worst * 100);
    ZOKTerminateKanjiRecog();
    return 0;
}
