// pass_bench: what each re-reading line pass gains and costs on whole pages.
//
//   pass_bench <dictionary-dir> [design|all] [points...]
//
// PASS_BENCH_KINDS=<text> in the environment keeps only the kinds whose
// name holds the text (for example "A4" or "a V").
//
// The engine is set up as page_bench sets it up (default parameter word,
// post-processing on). Pages are set by the page setter at 300 dpi in the
// first face of the design named, or of each of IPA Gothic and Mincho and
// Noto Sans and Serif ("all", the default):
//   a) prose pages, horizontal and vertical, clean and scan-degraded
//      (ImageMagick: a slight blur, a threshold, impulse noise): A4 pages
//      at 300 dpi (2480 x 3508 dots) filled with the page bench's prose
//      (data/page_prose_ja.txt, paragraphs in turn, one-em indent) within
//      20 mm margins, lines or columns as long as the text area allows;
//   b) horizontal lines of Latin words and numbers, set upright, slanted by
//      ImageMagick's shear (0.2: the top to the right), and set in DejaVu
//      Serif Italic (a face the dictionaries never saw);
//      Also lines of Japanese with Latin words slanted within them by the
//      setter (shear 0.2), clean and scan-degraded;
//   c) vertical columns of Japanese with half-width Latin words and numbers,
//      which the setter turns a quarter (sideways), and columns with
//      two-digit numbers set side by side in one cell; also an A4 page of
//      the prose columns with such a cell after every comma ("c A4 cells"),
//      which shows what the digit pass costs on a full page.
// Each page is read as one area by ZOK2CharRecog under several settings:
// every pass on; each re-reading pass replaced in the call table by a no-op
// in turn; the basis switches of the chain re-check and the italic pass off;
// the faint-print test of segmentation off (a speck ratio no page reaches:
// the impulse noise of the degraded pages makes it judge them faint, which
// thickens their strokes and keeps single-dot boxes), alone and with the
// chain re-check's switch on; and all of these passes off. Figures: the character error rate of the
// first candidates (edit distance over the truth's characters, blanks and
// line ends left out, Latin letters and digits width-folded), over each
// kind and over its target characters alone (the Latin text of b and c),
// and the processor seconds per page: after one untimed read of every
// page, five rounds each read every page under every setting in turn, and
// a page keeps its fastest read under each setting. The second table gives
// these seconds per kind and setting and, per kind, the share that all the
// passes add over the setting with none of them.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/labelling/outbox_buckets.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "kanji/engine/engine_start.h"
#include "kanji/japanese/post_processor.h"
#include "platform/basis/process/engine_const.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/page_setter.h"
#include "tools/glyphs/code_distance.h"
#include "tools/dictgen/bench/prose_text.h"

namespace {

constexpr int kDpi = 300;
constexpr int kLineEms = 30;
constexpr int kTimedReads = 5;  // timing rounds; each page keeps its fastest read per setting
constexpr int kNeverFaint = 1000000;  // a speck ratio (per mille) no page reaches
constexpr int kA4Width = 2480;   // dots at 300 dpi (210 mm)
constexpr int kA4Height = 3508;  // dots at 300 dpi (297 mm)
constexpr int kA4Margin = 236;   // dots (20 mm)
constexpr int kIndentEms = 1;
constexpr double kShearDegrees = 11.31;  // atan(0.2)
constexpr uint16_t kHalfBlank = 0xA000;
constexpr uint16_t kAsciiBlank = 0x20;
const std::vector<int> kDefaultPoints = {10, 12};
const std::vector<std::string> kDesigns = {"ipa-gothic", "ipa-mincho", "noto-sans", "noto-serif"};
const char* kSerifItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf";

const char* kProseH =
    "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB\xE3\x81\xA7\xE3\x81\x82\xE3\x82\x8B\xE3\x80\x82"
    "\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xAF\xE3\x81\xBE\xE3\x81\xA0\xE7\x84\xA1\xE3\x81\x84\xE3\x80\x82"
    "\xE3\x81\xA9\xE3\x81\x93\xE3\x81\xA7\xE7\x94\x9F\xE3\x82\x8C\xE3\x81\x9F\xE3\x81\x8B\xE3\x81\xA8"
    "\xE3\x82\x93\xE3\x81\xA8\xE8\xA6\x8B\xE5\xBD\x93\xE3\x81\x8C\xE3\x81\xA4\xE3\x81\x8B\xE3\x81\xAC\xE3\x80\x82";
const std::vector<std::string> kLatinLines = {"HELLO WORLD 2026", "TIME AND MINUTE 48", "NORTH SOUTH EAST WEST",
                                              "OCR ENGINE 1998"};
// Vertical prose with sideways words and numbers.
const std::vector<std::string> kSidewaysLatin = {"OCR", "TOKYO", "2026", "48", "WEST"};
// Vertical prose with two-digit numbers in one cell each, joined by と.
const std::vector<std::string> kCellNumbers = {"12", "48", "2026", "31"};
const char* kTo = "\xE3\x81\xA8";
const char* kComma = "\xE3\x80\x81";  // 、
// Two-digit numbers set in one cell each after the commas of the A4 page.
const std::vector<std::string> kCellPairs = {"12", "48", "31", "75", "26", "90"};
// A line of Japanese with Latin words set slanted (shear 0.2) within it.
const char* kProseShort = "\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xAF";  // 名前は
const std::vector<std::string> kSlantedWords = {"HELLO ", "WORLD ", "TIME ", "MINUTE "};

uint16_t FoldWidth(uint16_t c) {
    if (c >= '0' && c <= '9') return uint16_t(0x824F + (c - '0'));
    if (c >= 'A' && c <= 'Z') return uint16_t(0x8260 + (c - 'A'));
    if (c >= 'a' && c <= 'z') return uint16_t(0x8281 + (c - 'a'));
    return c;
}
bool IsBlank(uint16_t c) { return c == kSpaceCode || c == kHalfBlank || c == kAsciiBlank || c == kLineEndCode; }
bool IsLatinOrDigit(uint16_t c) { return c >= 0x824F && c <= 0x829A; }

std::vector<uint16_t> Only(const std::vector<uint16_t>& codes, bool latin) {
    std::vector<uint16_t> out;
    for (uint16_t c : codes)
        if (IsLatinOrDigit(c) == latin) out.push_back(c);
    return out;
}

struct Page {
    testkit::Bitmap bitmap;
    std::vector<uint16_t> truth;  // width-folded, blanks left out
    bool vertical = false;
    bool hasTarget = false;
};

bool Convert(const zokglyphs::SetPage& set, const std::string& options, testkit::Bitmap* out) {
    const std::string base = "/tmp/pass_bench_" + std::to_string(getpid());
    const std::string in = base + "_in.pbm", done = base + "_out.pbm";
    if (!set.WritePbm(in)) return false;
    const std::string cmd = "convert " + in + " -background white " + options + " -threshold 50% " + done;
    const bool ok = std::system(cmd.c_str()) == 0 && testkit::ReadPbm(done, out);
    std::remove(in.c_str());
    std::remove(done.c_str());
    return ok;
}

bool MakeSpansPage(zokglyphs::Renderer& renderer, const std::vector<zokglyphs::TextSpan>& spans, bool vertical,
                   int pt, const std::string& options, bool target, Page* page) {
    zokglyphs::PageLayout layout;
    layout.vertical = vertical;
    layout.pointSize = pt;
    layout.dpi = kDpi;
    layout.lineLength = kLineEms * zokglyphs::EmDots(layout);
    const zokglyphs::SetPage set = zokglyphs::SetSpans(renderer, spans, layout);
    if (!set.ok || !Convert(set, options, &page->bitmap)) return false;
    for (const auto& g : set.glyphs)
        if (!g.box.Empty() && !IsBlank(g.code)) page->truth.push_back(FoldWidth(g.code));
    page->vertical = vertical;
    page->hasTarget = target;
    return true;
}

bool MakePage(zokglyphs::Renderer& renderer, const std::string& text, bool vertical, int pt,
              const std::string& options, bool target, Page* page) {
    return MakeSpansPage(renderer, {zokglyphs::TextSpan{text}}, vertical, pt, options, target, page);
}

// The layout of a full A4 page: lines (columns) as long as the text area
// between the margins, one-em indent of each paragraph's first line.
zokglyphs::PageLayout A4Layout(bool vertical, int pt) {
    zokglyphs::PageLayout layout;
    layout.vertical = vertical;
    layout.pointSize = pt;
    layout.dpi = kDpi;
    layout.margin = kA4Margin;
    const int em = zokglyphs::EmDots(layout);
    const int along = (vertical ? kA4Height : kA4Width) - 2 * kA4Margin;
    layout.lineLength = along / em * em;
    layout.firstIndent = kIndentEms * em;
    return layout;
}

// Sets paragraphs (each made into spans by `spansOf`) in turn, as many as
// fit on an A4 page, and pads the page to A4 size with ImageMagick (the
// text stays at the top, right in columns), through the degradation given.
bool MakeA4Page(zokglyphs::Renderer& renderer, const std::vector<std::string>& prose,
                const std::function<std::vector<zokglyphs::TextSpan>(const std::string&)>& spansOf, bool vertical,
                int pt, const std::string& options, bool target, Page* page) {
    if (prose.empty()) return false;
    const zokglyphs::PageLayout layout = A4Layout(vertical, pt);
    std::vector<zokglyphs::TextSpan> spans, tried;
    zokglyphs::SetPage fitted;
    for (size_t k = 0;; ++k) {
        tried = spans;
        if (k > 0) tried.push_back({"\n"});
        for (auto& span : spansOf(prose[k % prose.size()])) tried.push_back(span);
        zokglyphs::SetPage set = zokglyphs::SetSpans(renderer, tried, layout);
        if (!set.ok || set.Width() > kA4Width || set.Height() > kA4Height) break;
        fitted = std::move(set);
        spans = tried;
    }
    if (!fitted.ok) return false;
    const std::string gravity = vertical ? "NorthEast" : "NorthWest";
    const std::string extent = "-gravity " + gravity + " -extent " + std::to_string(kA4Width) + "x" +
                               std::to_string(kA4Height) + " +gravity ";
    if (!Convert(fitted, extent + options, &page->bitmap)) return false;
    for (const auto& g : fitted.glyphs)
        if (!g.box.Empty() && !IsBlank(g.code)) page->truth.push_back(FoldWidth(g.code));
    page->vertical = vertical;
    page->hasTarget = target;
    return true;
}

std::vector<zokglyphs::TextSpan> PlainSpans(const std::string& paragraph) { return {zokglyphs::TextSpan{paragraph}}; }

// The paragraph with a two-digit number set in one cell after every comma.
std::vector<zokglyphs::TextSpan> CellSpans(const std::string& paragraph) {
    std::vector<zokglyphs::TextSpan> spans;
    size_t at = 0, next = 0;
    for (size_t found; (found = paragraph.find(kComma, at)) != std::string::npos; at = found + 3) {
        spans.push_back({paragraph.substr(at, found + 3 - at)});
        spans.push_back({kCellPairs[next++ % kCellPairs.size()], zokglyphs::SpanForm::kCellPairs});
    }
    spans.push_back({paragraph.substr(at)});
    return spans;
}

// The process's processor time: the engine runs on one thread, and other
// processes on a shared machine then cost the figure far less than they
// cost the wall clock.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Reads the page once: the first candidates (blanks left out, width-folded)
// and the processor seconds of the read.
std::vector<uint16_t> Read(Page& page, double* seconds) {
    ZOK_RECT rect{0, 0, int16_t(page.bitmap.width()), int16_t(page.bitmap.height())};
    _ZOK_CandInf* chain = nullptr;
    const double start = CpuSeconds();
    ZOK2CharRecog(&page.bitmap.image(), 0, &rect, page.vertical ? 1 : 0, &chain);
    *seconds = CpuSeconds() - start;
    std::vector<uint16_t> out;
    for (const _ZOK_CandInf* c = chain; c; c = c->next)
        if (!IsBlank(c->nominee[0].code)) out.push_back(FoldWidth(c->nominee[0].code));
    ZOK2FreeCandInf(chain);
    return out;
}

struct Setting {
    const char* name;
    std::function<void()> apply;
};

void NoChain(_ZOK_CandInf*) {}
void NoImage(_ZOK_CandInf*, const ZOK_IMAGE*) {}
void NoHead(_ZOK_CandInf**, const ZOK_IMAGE*) {}
void NoDic(_ZOK_CandInf*, const ZOK_IMAGE*, int) {}
void NoLatin(const ZOK_IMAGE*, _ZOK_CandInf**) {}

struct Tally {
    long truth = 0, errors = 0, targetTruth = 0, targetErrors = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pass_bench <dictionary-dir> [design|all] [points...]\n");
        return 2;
    }
    std::vector<std::string> designs = kDesigns;
    if (argc > 2 && std::string(argv[2]) != "all") designs = {argv[2]};
    std::vector<int> points;
    for (int i = 3; i < argc; ++i) points.push_back(std::atoi(argv[i]));
    if (points.empty()) points = kDefaultPoints;

    const std::vector<std::string> prose = zokbench::ReadProse(std::string(ZOK_BENCH_SOURCE_DIR) + "/data/page_prose_ja.txt");
    if (prose.empty()) {
        std::fprintf(stderr, "no prose in %s/data/page_prose_ja.txt\n", ZOK_BENCH_SOURCE_DIR);
        return 1;
    }
    setenv("ZOK_DICT_DIR", argv[1], 1);
    _ZOK_MODE mode{};
    mode.value[1] = 1;
    if (int s = ZOK2InitKanjiRecog(&mode); s != 0) {
        std::fprintf(stderr, "engine start-up failed: %d\n", s);
        return 1;
    }
    ZOK2SetPostProcMode0(1);
    ZOK2InitJPostProc();

    // The pages of the three kinds.
    std::map<std::string, std::vector<Page>> kinds;
    zokglyphs::Renderer renderer;
    const std::string degrade = "-blur 0x0.6 -threshold 50% -seed 1 -attenuate 0.02 +noise Impulse";
    for (const std::string& design : designs) {
        const auto faces = zokglyphs::FontsOf({design});
        if (faces.empty() || !renderer.Open(faces.front())) continue;
        for (int pt : points) {
            for (bool vertical : {false, true}) {
                Page clean, rough;
                if (MakeA4Page(renderer, prose, PlainSpans, vertical, pt, "", false, &clean))
                    kinds[vertical ? "a V clean" : "a H clean"].push_back(std::move(clean));
                if (MakeA4Page(renderer, prose, PlainSpans, vertical, pt, degrade, false, &rough))
                    kinds[vertical ? "a V degraded" : "a H degraded"].push_back(std::move(rough));
            }
            Page cellPage;
            if (MakeA4Page(renderer, prose, CellSpans, true, pt, "", true, &cellPage))
                kinds["c A4 cells"].push_back(std::move(cellPage));
            for (const std::string& line : kLatinLines) {
                Page upright, slanted;
                if (MakePage(renderer, line, false, pt, "", true, &upright)) kinds["b upright"].push_back(std::move(upright));
                if (MakePage(renderer, line, false, pt, "-shear " + std::to_string(kShearDegrees) + "x0", true, &slanted))
                    kinds["b slanted"].push_back(std::move(slanted));
            }
            std::string column = kProseH;
            for (const std::string& w : kSidewaysLatin) column += w + std::string("\xE3\x81\xA8");
            Page sideways;
            if (MakePage(renderer, column, true, pt, "", true, &sideways)) kinds["c sideways"].push_back(std::move(sideways));
            // Two-digit numbers set side by side in one cell of the column.
            std::vector<zokglyphs::TextSpan> cells = {{kProseH}};
            for (const std::string& n : kCellNumbers) {
                cells.push_back({n, zokglyphs::SpanForm::kCellPairs});
                cells.push_back({kTo});
            }
            Page paired;
            if (MakeSpansPage(renderer, cells, true, pt, "", true, &paired)) kinds["c cell digits"].push_back(std::move(paired));
            // Latin words set slanted within a line of Japanese.
            std::vector<zokglyphs::TextSpan> mixed;
            for (const std::string& w : kSlantedWords) {
                mixed.push_back({kProseShort});
                mixed.push_back({w, zokglyphs::SpanForm::kSlanted});
            }
            Page leaning, leaningRough;
            if (MakeSpansPage(renderer, mixed, false, pt, "", true, &leaning))
                kinds["b slanted in line"].push_back(std::move(leaning));
            if (MakeSpansPage(renderer, mixed, false, pt, degrade, true, &leaningRough))
                kinds["b slanted degraded"].push_back(std::move(leaningRough));
        }
    }
    zokglyphs::Renderer italic;
    if (italic.Open(zokglyphs::FontFace{kSerifItalic, 0, "DejaVu Serif", "dejavu-serif-italic", "fonts-dejavu-extra", false, "dejavu-serif"}))
        for (int pt : points)
            for (const std::string& line : kLatinLines) {
                Page p;
                if (MakePage(italic, line, false, pt, "", true, &p)) kinds["b serif italic"].push_back(std::move(p));
            }

    if (const char* only = std::getenv("PASS_BENCH_KINDS"))
        for (auto it = kinds.begin(); it != kinds.end();)
            it = it->first.find(only) == std::string::npos ? kinds.erase(it) : std::next(it);
    const uint8_t chainDefault = g_pConst->chainRecheck, italicDefault = g_pConst->italicPass;
    const std::vector<Setting> settings = {
        {"all on", [] {}},
        {"no same-shape", [] { csCalls.unifySameShapeKanji = NoImage; }},
        {"no italic", [] { csCalls.recogItalicRuns = NoHead; }},
        {"italic switch 0", [] { g_pConst->italicPass = 0; }},
        {"no digits", [] { csCalls.recheckDigitsVertical = NoHead; }},
        {"no sideways", [] { csCalls.recogSidewaysRuns = NoHead; }},
        {"no re-check", [] { csCalls.recheckWithChainDic = NoDic; }},
        {"re-check switch 1", [] { g_pConst->chainRecheck = 1; }},
        {"no faint test", [] { ZOKSetKasureThresh(faintSpeckSize, kNeverFaint, faintMinBoxes); }},
        {"re-check 1, no faint", [] {
             g_pConst->chainRecheck = 1;
             ZOKSetKasureThresh(faintSpeckSize, kNeverFaint, faintMinBoxes);
         }},
        {"none of these", [] {
             csCalls.clearLangChangedFlags = NoChain;
             csCalls.unifySameShapeKanji = NoImage;
             csCalls.recogItalicRuns = NoHead;
             csCalls.recheckDigitsVertical = NoHead;
             csCalls.recogSidewaysRuns = NoHead;
             csCalls.recheckWithChainDic = NoDic;
             csCalls.recogLatinRuns = NoLatin;
         }},
    };
    // One untimed read of every page first, so that the first setting's
    // figures do not carry the dictionaries' and caches' start-up.
    for (auto& [name, pages] : kinds)
        for (Page& p : pages) {
            double ignored = 0;
            Read(p, &ignored);
        }
    std::printf("pass_bench: parameter word 0x%08X, basis switches: chain re-check %d, italic pass %d\n",
                unsigned(recogParameters), chainDefault, italicDefault);
    std::printf("%-20s", "pages, chars");
    for (const auto& [name, pages] : kinds) {
        long chars = 0;
        for (const Page& p : pages) chars += long(p.truth.size());
        std::printf(" %7zu,%7ld", pages.size(), chars);
    }
    std::printf("\n");
    const int speckSize = faintSpeckSize, speckRatio = faintSpeckRatio, minBoxes = faintMinBoxes;
    auto apply = [&](const Setting& s) {
        CsResetCallTable();
        ZOKSetKasureThresh(speckSize, speckRatio, minBoxes);
        g_pConst->chainRecheck = chainDefault;
        g_pConst->italicPass = italicDefault;
        s.apply();
    };
    // The error rates: one read of every page under every setting.
    std::printf("%-20s", "setting");
    for (const auto& [name, pages] : kinds) std::printf(" %15s", name.c_str());
    std::printf("   (CER %% / target CER %%)\n");
    for (const Setting& s : settings) {
        apply(s);
        std::printf("%-20s", s.name);
        for (auto& [name, pages] : kinds) {
            Tally t;
            for (Page& p : pages) {
                double sec = 0;
                const std::vector<uint16_t> read = Read(p, &sec);
                t.truth += long(p.truth.size());
                t.errors += zokglyphs::CodeEditDistance(p.truth, read);
                if (p.hasTarget) {
                    const auto truthLatin = Only(p.truth, true);
                    t.targetTruth += long(truthLatin.size());
                    t.targetErrors += zokglyphs::CodeEditDistance(truthLatin, Only(read, true));
                }
            }
            const double cer = t.truth ? 100.0 * t.errors / t.truth : 0;
            if (t.targetTruth)
                std::printf(" %7.2f/%7.2f", cer, 100.0 * t.targetErrors / t.targetTruth);
            else
                std::printf(" %15.2f", cer);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    // The seconds: kTimedReads rounds, each reading every page once under
    // every setting in turn, so that a spell of load on the machine falls
    // on all settings alike; each page and setting keeps its fastest read.
    std::map<std::string, std::vector<std::vector<double>>> fastest;  // by kind: [setting][page]
    for (auto& [name, pages] : kinds)
        fastest[name].assign(settings.size(), std::vector<double>(pages.size(), 0.0));
    for (int round = 0; round < kTimedReads; ++round)
        for (size_t k = 0; k < settings.size(); ++k) {
            apply(settings[k]);
            for (auto& [name, pages] : kinds)
                for (size_t i = 0; i < pages.size(); ++i) {
                    double sec = 0;
                    Read(pages[i], &sec);
                    double& best = fastest[name][k][i];
                    best = round == 0 ? sec : std::min(best, sec);
                }
        }
    // Seconds per page; the last row is what all passes on add over none of
    // them (the first setting against the last).
    std::printf("\n%-20s", "s/page");
    for (const auto& [name, pages] : kinds) std::printf(" %15s", name.c_str());
    std::printf("\n");
    auto perPage = [](const std::vector<double>& pages) {
        double sum = 0;
        for (double sec : pages) sum += sec;
        return pages.empty() ? 0.0 : sum / double(pages.size());
    };
    for (size_t k = 0; k < settings.size(); ++k) {
        std::printf("%-20s", settings[k].name);
        for (const auto& [name, bySetting] : fastest) std::printf(" %15.4f", perPage(bySetting[k]));
        std::printf("\n");
    }
    std::printf("%-20s", "passes add");
    for (const auto& [name, bySetting] : fastest) {
        const double all = perPage(bySetting.front()), none = perPage(bySetting.back());
        std::printf(" %14.1f%%", none > 0 ? 100.0 * (all - none) / none : 0.0);
    }
    std::printf("\n");
    CsResetCallTable();
    ZOK2TerminateJPostProc();
    ZOK2SetPostProcMode0(0);
    ZOK2TerminateKanjiRecog();
    return 0;
}
