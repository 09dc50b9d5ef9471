// layout_bench: how well layout analysis finds the lines, paragraphs,
// headings, bands and tables of rendered pages, and in which order.
//
//   layout_bench [designs] [dpis] [-v] [-w] [-c cache-dir] [-d page-dir]
//                [-k kinds] [-s] [-z zokocr [-zt]] [-r]
//
// designs is "design[,design]" (default: three training designs, ipa-mincho,
// noto-sans and sawarabi-gothic, and vl-gothic, held out of the
// dictionaries); dpis is "300,200" by default; -v prints every page,
// -w also every line missed and paragraph read too late (see bench_score.h);
// -c keeps the turned pages in a directory and reuses them (ImageMagick's
// turns take most of the bench's time, and the pages do not change); -d
// writes every straight page there as PBM (kind_design_dpi.pbm); -k runs
// only the kinds named ("1col,shot,..."); -z reads every straight page (-zt:
// also the turned pages of the document kinds) with the zokocr program given
// (dictionaries from ZOK_DICT_DIR when set) and compares its text with the
// page's own text in reading order (host_check.h); -r prints every region
// tree; -s reads only the straight pages.
//
// For every design and resolution the bench sets the pages of bench_pages.h
// (one column with a title at 1.4 and headings at 1.15 times the body, two
// columns under a title across both, vertical columns, two tiers of
// vertical columns, a two-column page whose title and headings are
// white-on-black bands, a page with a ruled table) and calls
// ZOK2LayoutRecog on the whole page with the default modes and the
// resolution of the page; the column pages again with the direction given
// (kinds "/given"), and the one-column, two-column and vertical pages turned
// by ImageMagick by +-0.5, +-1 and +-1.5 degrees (kinds "/turnA", both
// signs together). The kinds of real documents (a running head and page
// number over a title in a heavy face, a footer under two columns, a
// drawing with its caption at the top of the right column, a screen shot,
// a ruled table at the top of the page, a code block at fixed pitch, a
// bulleted list, three columns, a boxed note) are turned by +-1 degree.
// Besides, per kind: the line recall (lines not lost), the table regions
// that fit their frame, the figures read as text, and the pairs of text
// regions that share glyphs with the glyphs read twice. Per kind it prints the scores of bench_score.h: the
// share of lines in one text region of the right direction, the lines
// lost, the text regions per paragraph found, the titles and headings in a
// region of their own, the reading-order errors among the pairs of
// paragraphs, the bands found by the whole-page call and by a call on the
// band's own rectangle, the tables found, regions per page, the regions
// that mix two columns or tiers, and the milliseconds of the whole-page
// call per page. The last lines hold the clean and the turned pages'
// totals against the targets: no line lost and 99.5 % in one region on
// clean pages, 98 % on turned pages, no reading-order error on the column
// pages.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "tools/layout_bench/bench_pages.h"
#include "tools/layout_bench/bench_score.h"
#include "tools/layout_bench/host_check.h"

namespace {

using layoutbench::BenchPage;
using layoutbench::PageKind;
using layoutbench::Score;

constexpr double kCleanInOneTarget = 0.995;
constexpr double kTurnedInOneTarget = 0.98;
const double kTurns[] = {0.5, -0.5, 1.0, -1.0, 1.5, -1.5};  // degrees, clockwise
const double kDocumentTurns[] = {1.0, -1.0};  // degrees, for the kinds of real documents
const PageKind kKinds[] = {PageKind::kOneColumn,   PageKind::kTwoColumns, PageKind::kVertical,
                           PageKind::kVerticalTiers, PageKind::kBands,    PageKind::kTable,
                           PageKind::kRunningHead, PageKind::kFooter,     PageKind::kFigureTop,
                           PageKind::kScreenshot,  PageKind::kTableTop,   PageKind::kCode,
                           PageKind::kList,        PageKind::kThreeColumns, PageKind::kBoxedNote};
constexpr const char* kDefaultDesigns = "ipa-mincho,noto-sans,sawarabi-gothic,vl-gothic";
constexpr const char* kDefaultDpis = "300,200";

// Faces of designs that the dictionaries were not made from, for when the
// font list does not name them.
const zokglyphs::FontFace kHeldOutFaces[] = {
    {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", 0, "VL Gothic", "vl-gothic", "fonts-vlgothic", false,
     "vl-gothic"},
};

bool FaceOf(const std::string& design, zokglyphs::FontFace* face) {
    for (const zokglyphs::FontFace& f : zokglyphs::FontsOf({design}))
        if (!f.bold) return *face = f, true;
    for (const zokglyphs::FontFace& f : kHeldOutFaces)
        if (f.design == design && access(f.path.c_str(), R_OK) == 0) return *face = f, true;
    return false;
}

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        if (comma > at) out.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

bool g_printRegions = false;  // -r

// The tree in reading order: kind, bound and rectangles of every region.
void PrintRegions(const std::string& name, const _ZOK_REGN* r, int depth) {
    static int index = 0;
    if (depth == 0 && r) index = 0;
    for (; r; r = r->next) {
        std::printf("  %s: %*s#%d kind %d", name.c_str(), 2 * depth, "", index++, r->type);
        if (r->bound)
            std::printf(" bound %d,%d-%d,%d", r->bound->x, r->bound->y, r->bound->x + r->bound->width - 1,
                        r->bound->y + r->bound->height - 1);
        for (int i = 0; r->rects && i < r->rectCount && i < 4; ++i)
            std::printf(" [%d,%d-%d,%d]", r->rects[i].x, r->rects[i].y, r->rects[i].x + r->rects[i].width - 1,
                        r->rects[i].y + r->rects[i].height - 1);
        std::printf("%s\n", r->rectCount > 4 ? " ..." : "");
        PrintRegions(name, r->child, depth + 1);
    }
}

// One layout call on the whole page, scored.
Score Run(const BenchPage& page, uint16_t mode, const std::string& name, bool why) {
    ZOK2LayoutSetResolution(page.dpi);
    ZOKSetLayoutMode(static_cast<int16_t>(mode));
    ZOKSetReverseMode(1);
    ZOK_RECT whole{0, 0, static_cast<int16_t>(page.page.width()), static_cast<int16_t>(page.page.height())};
    _ZOK_REGN* tree = nullptr;
    const auto start = std::chrono::steady_clock::now();
    const int status = ZOK2LayoutRecog(&page.page.image(), &whole, &tree);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<std::string> misses;
    Score s = layoutbench::ScorePage(page, status == 0 ? tree : nullptr, seconds, why ? &misses : nullptr);
    if (why && status != 0) std::printf("  %s: status %d\n", name.c_str(), status);
    if (g_printRegions && status == 0) PrintRegions(name, tree, 0);
    for (const std::string& m : misses) std::printf("  %s: %s\n", name.c_str(), m.c_str());
    ZOK2FreeRegionInf(tree);
    // Each band again as the searched rectangle.
    for (size_t p = 0; p < page.paragraphs.size(); ++p) {
        const zokglyphs::PageBox& b = page.paragraphs[p].band;
        if (b.Empty()) continue;
        const int x1 = std::max(b.x1, 0), y1 = std::max(b.y1, 0);
        const int x2 = std::min(b.x2, page.page.width() - 1), y2 = std::min(b.y2, page.page.height() - 1);
        ZOK_RECT rect{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1),
                      static_cast<int16_t>(y2 - y1 + 1)};
        _ZOK_REGN* bandTree = nullptr;
        ++s.bandCalls;
        if (ZOK2LayoutRecog(&page.page.image(), &rect, &bandTree) == 0)
            s.bandCallsFound += layoutbench::HoldsParagraph(page, static_cast<int>(p), bandTree);
        ZOK2FreeRegionInf(bandTree);
    }
    ZOKSetLayoutMode(0);
    return s;
}

double Share(int part, int whole) { return whole ? 100.0 * part / whole : 100.0; }

void PrintHeader() {
    std::printf("%-16s %5s %6s %8s %8s %5s %6s %8s %9s %11s %7s %8s %7s %7s %7s %8s %8s %5s %8s\n", "kind", "pages",
                "lines", "recall%", "inOne%", "lost", "paras", "reg/para", "headsOwn", "orderErr", "bands", "bandRect",
                "tables", "tblFit", "figText", "overlap", "reg/page", "mixed", "ms/page");
}

void PrintRow(const std::string& name, const Score& s) {
    char heads[32], order[32], bands[32], bandCalls[32], tables[32], fit[32], figures[32], overlap[32];
    std::snprintf(fit, sizeof fit, "%d/%d", s.tablesFit, s.tables);
    std::snprintf(figures, sizeof figures, "%d/%d", s.figuresAsText, s.figures);
    std::snprintf(overlap, sizeof overlap, "%d/%d", s.overlaps, s.glyphsTwice);
    std::snprintf(heads, sizeof heads, "%d/%d", s.headsAlone, s.heads);
    std::snprintf(order, sizeof order, "%d/%d", s.orderErrors, s.pairs);
    std::snprintf(bands, sizeof bands, "%d/%d", s.bandsFound, s.bands);
    std::snprintf(bandCalls, sizeof bandCalls, "%d/%d", s.bandCallsFound, s.bandCalls);
    std::snprintf(tables, sizeof tables, "%d/%d", s.tablesFound, s.tables);
    std::printf("%-16s %5d %6d %8.2f %8.2f %5d %6d %8.2f %9s %11s %7s %8s %7s %7s %7s %8s %8.1f %5d %8.1f\n",
                name.c_str(), s.pages, s.lines, Share(s.lines - s.linesLost, s.lines), Share(s.linesInOne, s.lines),
                s.linesLost, s.paragraphs,
                s.paragraphsFound ? static_cast<double>(s.paragraphRegions) / s.paragraphsFound : 0.0, heads, order,
                bands, bandCalls, tables, fit, figures, overlap, s.pages ? static_cast<double>(s.regions) / s.pages : 0.0,
                s.mixedRegions, s.pages ? 1000.0 * s.seconds / s.pages : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    bool verbose = false, why = false, hostTurned = false, straightOnly = false;
    std::string cache, dump, zokocr, kinds;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-v")
            verbose = true;
        else if (std::string(argv[i]) == "-w")
            why = verbose = true;
        else if (std::string(argv[i]) == "-c" && i + 1 < argc)
            cache = argv[++i];
        else if (std::string(argv[i]) == "-d" && i + 1 < argc)
            dump = argv[++i];
        else if (std::string(argv[i]) == "-z" && i + 1 < argc)
            zokocr = argv[++i];
        else if (std::string(argv[i]) == "-s")
            straightOnly = true;
        else if (std::string(argv[i]) == "-r")
            g_printRegions = true;
        else if (std::string(argv[i]) == "-zt")
            hostTurned = true;
        else if (std::string(argv[i]) == "-k" && i + 1 < argc)
            kinds = argv[++i];
        else
            args.push_back(argv[i]);
    }
    const std::vector<std::string> designs = Split(args.size() > 0 ? args[0] : kDefaultDesigns);
    std::vector<int> dpis;
    for (const std::string& d : Split(args.size() > 1 ? args[1] : kDefaultDpis)) dpis.push_back(std::atoi(d.c_str()));
    if (designs.empty() || dpis.empty()) {
        std::fprintf(stderr, "usage: layout_bench [designs] [dpis] [-v] [-w] [-c cache-dir] [-d page-dir] [-k kinds] "
                             "[-s] [-z zokocr [-zt]] [-r]\n");
        return 2;
    }
    const std::string dir = testkit::ScratchDir("layout_bench-" + std::to_string(getpid()));
    const bool haveMagick = testkit::HaveProgram("convert");
    if (!haveMagick) std::fprintf(stderr, "ImageMagick's convert is missing: no turned pages\n");

    std::vector<std::string> order;        // kinds in the order first met
    std::map<std::string, Score> byKind;
    std::map<std::string, Score> bySet;    // clean pages by resolution and design
    Score clean, turned, given, columnsClean, documentClean, documentTurned;
    std::vector<std::string> hostOrder;
    std::map<std::string, layoutbench::HostCount> byHost;
    const char* dictEnv = std::getenv("ZOK_DICT_DIR");
    const std::string dictDir = dictEnv ? dictEnv : "";
    const std::vector<std::string> onlyKinds = Split(kinds);
    // The host program's text of the page against the page's own text.
    auto host = [&](const std::string& kind, const std::string& where, const BenchPage& page) {
        if (zokocr.empty()) return;
        const std::string pbm = dir + "/host.pbm";
        std::string text;
        layoutbench::HostCount count;
        if (testkit::WritePbm(pbm, page.page) && layoutbench::HostText(zokocr, dictDir, pbm, page.dpi, &text)) {
            count = layoutbench::CompareTexts(text, layoutbench::PageText(page));
        } else {
            count.pages = count.failed = 1;
        }
        if (!byHost.count(kind)) hostOrder.push_back(kind);
        byHost[kind].Add(count);
        if (verbose)
            std::printf("  host %s %s: %ld characters, %ld edits in order, %ld order-free%s\n", kind.c_str(),
                        where.c_str(), count.reference, count.ordered, count.orderFree, count.failed ? " (failed)" : "");
    };
    auto add = [&](const std::string& kind, const std::string& where, const Score& s) {
        if (!byKind.count(kind)) order.push_back(kind);
        byKind[kind].Add(s);
        if (verbose) PrintRow(kind + " " + where, s);
    };
    // Reads the page turned by each angle (degrees, clockwise) as a kind of its own, summed into *totals.
    auto runTurned = [&](const BenchPage& page, const std::string& name, const std::string& where,
                         const std::vector<double>& turns, Score* totals, bool readWithHost) {
        const std::vector<BenchPage> turnedPages = layoutbench::TurnPage(page, turns, dir, cache);
        for (size_t i = 0; i < turns.size(); ++i) {
            if (turnedPages[i].page.width() == 0) {
                std::fprintf(stderr, "%s %s: the turn by %.1f failed\n", name.c_str(), where.c_str(), turns[i]);
                continue;
            }
            char kindName[64];
            std::snprintf(kindName, sizeof kindName, "%s/turn%.1f", name.c_str(), std::fabs(turns[i]));
            const std::string turnedWhere = where + (turns[i] < 0 ? " -" : " +");
            const Score ts = Run(turnedPages[i], 0, std::string(kindName) + " " + turnedWhere, why);
            add(kindName, turnedWhere, ts);
            totals->Add(ts);
            if (readWithHost) host(kindName, turnedWhere, turnedPages[i]);
        }
    };
    if (verbose) PrintHeader();
    for (const std::string& design : designs) {
        zokglyphs::FontFace face;
        if (!FaceOf(design, &face)) {
            std::fprintf(stderr, "no face of the design %s\n", design.c_str());
            continue;
        }
        for (int dpi : dpis) {
            const std::string where = design + "@" + std::to_string(dpi);
            for (PageKind kind : kKinds) {
                if (!onlyKinds.empty() && std::find(onlyKinds.begin(), onlyKinds.end(),
                                                    layoutbench::PageKindName(kind)) == onlyKinds.end())
                    continue;
                const BenchPage page = layoutbench::MakePage(face, kind, dpi);
                if (page.page.width() == 0) {
                    std::fprintf(stderr, "%s %s: %s\n", layoutbench::PageKindName(kind), where.c_str(),
                                 page.error.c_str());
                    continue;
                }
                const std::string name = layoutbench::PageKindName(kind);
                if (!dump.empty())
                    testkit::WritePbm(dump + "/" + name + "_" + design + "_" + std::to_string(dpi) + ".pbm", page.page);
                const Score s = Run(page, 0, name + " " + where, why);
                add(name, where, s);
                clean.Add(s);
                bySet[std::to_string(dpi) + " dpi " + design].Add(s);
                host(name, where, page);
                if (straightOnly) continue;
                const bool document = layoutbench::IsDocumentKind(kind);
                if (document) {
                    documentClean.Add(s);
                    if (!haveMagick) continue;
                    runTurned(page, name, where, std::vector<double>(std::begin(kDocumentTurns), std::end(kDocumentTurns)),
                              &documentTurned, hostTurned);
                    continue;
                }
                const bool columns = kind != PageKind::kBands && kind != PageKind::kTable;
                if (columns) columnsClean.Add(s);
                if (!columns) continue;
                const bool vertical = kind == PageKind::kVertical || kind == PageKind::kVerticalTiers;
                const Score g = Run(page, kModeDirectionGiven | (vertical ? kModeGivenVertical : 0), name + "/given " + where, why);
                add(name + "/given", where, g);
                given.Add(g);
                if (!haveMagick || kind == PageKind::kVerticalTiers) continue;
                runTurned(page, name, where, std::vector<double>(std::begin(kTurns), std::end(kTurns)), &turned, false);
            }
            std::fflush(stdout);
        }
    }
    std::printf("\nper kind of page\n");
    PrintHeader();
    for (const std::string& k : order) PrintRow(k, byKind[k]);
    std::printf("\nclean pages (default modes) by resolution and design\n");
    PrintHeader();
    for (const auto& [k, s] : bySet) PrintRow(k, s);
    std::printf("\ntotals\n");
    PrintHeader();
    PrintRow("clean", clean);
    PrintRow("given", given);
    PrintRow("turned", turned);
    PrintRow("documents", documentClean);
    PrintRow("documents/turn", documentTurned);
    if (!hostOrder.empty()) {
        std::printf("\nthe host program's text against the page's own text (zokocr; whitespace left out)\n");
        std::printf("%-16s %5s %7s %10s %8s %10s %9s\n", "kind", "pages", "failed", "chars", "CER%", "orderFree%",
                    "orderCost");
        layoutbench::HostCount all;
        auto row = [](const std::string& k, const layoutbench::HostCount& c) {
            const double ref = c.reference ? static_cast<double>(c.reference) : 1.0;
            std::printf("%-16s %5d %7d %10ld %8.2f %10.2f %9.2f\n", k.c_str(), c.pages, c.failed, c.reference,
                        100.0 * c.ordered / ref, 100.0 * c.orderFree / ref, 100.0 * (c.ordered - c.orderFree) / ref);
        };
        for (const std::string& k : hostOrder) {
            row(k, byHost[k]);
            all.Add(byHost[k]);
        }
        row("all", all);
    }
    std::printf("\ntargets: clean lines lost %d (0), clean in one region %.2f %% (%.1f), turned %.2f %% (%.1f), "
                "order errors on column pages %d (0)\n",
                clean.linesLost, Share(clean.linesInOne, clean.lines), kCleanInOneTarget * 100,
                Share(turned.linesInOne, turned.lines), kTurnedInOneTarget * 100, columnsClean.orderErrors);
    testkit::RunCommand("rm -rf '" + dir + "'");
    return 0;
}
