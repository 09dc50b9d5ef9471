// page_bench: whole pages read by the engine set up as a host sets it up.
//
//   page_bench <dictionary-dir> [designs] [pages-per-kind] [points...]
//
// <dictionary-dir> holds jocr1-4.dic and jpost.dic (the generated
// dictionaries). designs is "design[,design]" of the training designs of
// tools/glyphs, or "all" (the default: IPA Gothic and Mincho, Noto Sans and
// Serif); points default to 10 11 12.
//
// Every kind of page (direction, design, type size) is set by the page
// setter at 300 dpi in the design's first face: one paragraph of real
// Japanese prose (data/page_prose_ja.txt, the paragraphs taken in turn),
// its first line indented by one em, wrapped at 30 ems, horizontal lines or
// vertical columns, clean. Each page is read as one area by ZOK2CharRecog
// with the engine started as a host starts it: ZOK2InitKanjiRecog with the
// default parameter word, ZOK2SetPostProcMode0(1) and ZOK2InitJPostProc
// (jpost.dic). The page is then read again with the oracle recognizer of
// the test kit in place of the classifier (segmentation alone).
//
// Figures per kind: the character error rate of the first candidates (edit
// distance over the truth's characters, blanks and line ends left out;
// CERfold the same with small and large kana taken as one), lines found against lines set, blanks read against the indents set,
// seconds per page, the process's peak resident memory, and the oracle's
// error rate. Before reading, every character of the prose is checked to be
// a category of the dictionaries (the generator's category set).
//
// With ZOK_PAGE_BENCH_ERRORS=<n> in the environment it also prints, per
// direction, the n commonest error kinds of the classifier and of the oracle
// (truth -> read, "-" for nothing), from one least-cost alignment per page.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "kanji/engine/engine_start.h"
#include "kanji/japanese/post_processor.h"
#include "tests/kit/oracle_recognizer.h"
#include "tools/dictgen/category_set.h"
#include "tools/glyphs/page_setter.h"
#include "tools/glyphs/code_distance.h"
#include "tools/dictgen/bench/prose_text.h"

namespace {

constexpr int kDpi = 300;
constexpr int kLineEms = 30;         // wrap width of a line in ems
constexpr int kIndentEms = 1;        // first-line indent
constexpr int kDefaultPagesPerKind = 2;
constexpr uint16_t kHalfBlank = 0xA000;
constexpr uint16_t kAsciiBlank = 0x20;
constexpr double kTargetHorizontal = 0.02;
constexpr double kTargetVertical = 0.03;
const std::vector<int> kDefaultPoints = {10, 11, 12};
const std::vector<std::string> kDesigns = {"ipa-gothic", "ipa-mincho", "noto-sans", "noto-serif"};

// The small kana (ぁ ぃ ぅ ぇ ぉ っ ゃ ゅ ょ ゎ and their katakana): no category
// of their own; the classifier reads each as its large kana (code + 1) and
// the line passes decide the small form by size.
constexpr uint16_t kSmallKana[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,
                                   0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E};

bool IsBlank(uint16_t c) { return c == kSpaceCode || c == kHalfBlank || c == kAsciiBlank; }

uint16_t LargeKana(uint16_t c) {
    return std::find(std::begin(kSmallKana), std::end(kSmallKana), c) != std::end(kSmallKana)
               ? static_cast<uint16_t>(c + 1)
               : c;
}

std::vector<uint16_t> Folded(std::vector<uint16_t> codes) {
    for (uint16_t& c : codes) c = LargeKana(c);
    return codes;
}

// Every character of the prose is a category of the dictionaries (a small
// kana through its large form).
bool ProseInCategories(const std::vector<std::string>& prose, const std::string& level2File) {
    std::set<uint16_t> codes;
    for (const dictgen::CategorySource& c : dictgen::BuildCategorySet(level2File))
        if (c.kind != dictgen::SourceKind::None) codes.insert(c.code);
    bool ok = true;
    for (const std::string& p : prose) {
        std::u32string text;
        if (!zokglyphs::DecodeUtf8(p, &text)) {
            std::fprintf(stderr, "prose: malformed UTF-8\n");
            return false;
        }
        for (char32_t cp : text) {
            const uint16_t code = LargeKana(zokglyphs::UnicodeToSjis(cp));
            if (code == 0 || !codes.count(code)) {
                std::fprintf(stderr, "prose: %s (U+%04X) is no category of the dictionaries\n",
                             zokglyphs::Utf8Of(cp).c_str(), static_cast<unsigned>(cp));
                ok = false;
            }
        }
    }
    return ok;
}

// The edits of one least-cost alignment of truth against read: pairs of
// (truth code, read code), 0 standing for nothing (an insertion or a loss).
std::vector<std::pair<uint16_t, uint16_t>> EditsOf(const std::vector<uint16_t>& truth,
                                                   const std::vector<uint16_t>& read) {
    const size_t n = truth.size(), m = read.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (truth[i - 1] != read[j - 1])});
    std::vector<std::pair<uint16_t, uint16_t>> edits;
    for (size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (truth[i - 1] != read[j - 1])) {
            if (truth[i - 1] != read[j - 1]) edits.emplace_back(truth[i - 1], read[j - 1]);
            --i, --j;
        } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
            edits.emplace_back(truth[--i], 0);
        } else {
            edits.emplace_back(0, read[--j]);
        }
    }
    return edits;
}

std::string Shown(uint16_t code) {
    if (code == 0) return "-";
    const char32_t cp = zokglyphs::SjisToUnicode(code);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", code);
    return (cp ? zokglyphs::Utf8Of(cp) : std::string("?")) + "(" + hex + ")";
}

using EditTally = std::map<std::pair<uint16_t, uint16_t>, int>;

void PrintCommonest(const char* what, const EditTally& tally, int count) {
    std::vector<std::pair<int, std::pair<uint16_t, uint16_t>>> byCount;
    for (const auto& [edit, n] : tally) byCount.emplace_back(n, edit);
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("  commonest errors, %s:\n", what);
    for (int i = 0; i < count && i < static_cast<int>(byCount.size()); ++i)
        std::printf("    %4d  %s -> %s\n", byCount[i].first, Shown(byCount[i].second.first).c_str(),
                    Shown(byCount[i].second.second).c_str());
}

struct Reading {
    int status = 0;
    std::vector<uint16_t> chars;  // first candidates, blanks and line ends left out
    int lines = 0;                // line-end records
    int blanks = 0;               // blank records, in full-width cells (a half blank is half)
    int halfBlanks = 0;
    double seconds = 0;
};

Reading Read(zokglyphs::SetPage& page, bool vertical) {
    Reading r;
    ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
    _ZOK_CandInf* chain = nullptr;
    const auto start = std::chrono::steady_clock::now();
    r.status = ZOK2CharRecog(&page.image, 0, &rect, vertical ? 1 : 0, &chain);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const _ZOK_CandInf* c = chain; c; c = c->next) {
        const uint16_t code = c->nominee[0].code;
        if (code == kLineEndCode) ++r.lines;
        else if (code == kHalfBlank || code == kAsciiBlank) ++r.halfBlanks;
        else if (IsBlank(code)) ++r.blanks;
        else r.chars.push_back(code);
    }
    ZOK2FreeCandInf(chain);
    return r;
}

struct Tally {
    long truth = 0, errors = 0, foldedErrors = 0, oracleErrors = 0;
    int pages = 0, linesSet = 0, linesFound = 0, indents = 0, blanks = 0, halfBlanks = 0, failed = 0;
    double seconds = 0;
    void Add(const Tally& t) {
        truth += t.truth, errors += t.errors, foldedErrors += t.foldedErrors, oracleErrors += t.oracleErrors;
        pages += t.pages, linesSet += t.linesSet, linesFound += t.linesFound, indents += t.indents;
        blanks += t.blanks, halfBlanks += t.halfBlanks, failed += t.failed, seconds += t.seconds;
    }
    double Rate(long e) const { return truth ? static_cast<double>(e) / truth : 0.0; }
};

long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void PrintRow(const char* dir, const std::string& design, const std::string& size, const Tally& t) {
    std::printf("%-4s %-11s %4s %5d %6ld %7.2f %% %7.2f %% %5d/%-5d %4d/%-4d %4d %7.2f %7ld %7.2f %% %s\n", dir,
                design.c_str(), size.c_str(), t.pages, t.truth, 100.0 * t.Rate(t.errors),
                100.0 * t.Rate(t.foldedErrors), t.linesFound, t.linesSet,
                t.blanks, t.indents, t.halfBlanks, t.pages ? t.seconds / t.pages : 0.0, PeakKilobytes() / 1024,
                100.0 * t.Rate(t.oracleErrors), t.failed ? "(areas failed)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: page_bench <dictionary-dir> [designs|all] [pages-per-kind] [points...]\n");
        return 2;
    }
    std::vector<std::string> designs = kDesigns;
    if (argc > 2 && std::string(argv[2]) != "all") {
        designs.clear();
        std::string list = argv[2];
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            if (comma > at) designs.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
    }
    const int perKind = argc > 3 ? std::max(1, std::atoi(argv[3])) : kDefaultPagesPerKind;
    std::vector<int> points;
    for (int i = 4; i < argc; ++i) points.push_back(std::atoi(argv[i]));
    if (points.empty()) points = kDefaultPoints;

    const std::string source = ZOK_BENCH_SOURCE_DIR;
    const std::vector<std::string> prose = zokbench::ReadProse(source + "/data/page_prose_ja.txt");
    if (prose.empty()) {
        std::fprintf(stderr, "no prose in %s/data/page_prose_ja.txt\n", source.c_str());
        return 1;
    }
    if (!ProseInCategories(prose, source + "/data/level2_kanji.txt")) return 1;

    setenv("ZOK_DICT_DIR", argv[1], 1);
    _ZOK_MODE mode{};
    mode.value[1] = 1;
    if (int s = ZOK2InitKanjiRecog(&mode); s != 0) {
        std::fprintf(stderr, "engine start-up failed: %d (dictionaries in %s?)\n", s, argv[1]);
        return 1;
    }
    ZOK2SetPostProcMode0(1);
    if (int s = ZOK2InitJPostProc(); s != 0) {
        std::fprintf(stderr, "post-processing start-up failed: %d\n", s);
        ZOK2TerminateKanjiRecog();
        return 1;
    }
    std::printf("page_bench: dictionaries %s, parameter word 0x%08X, post-processing on, %d page(s) per kind\n",
                argv[1], static_cast<unsigned>(recogParameters), perKind);
    std::printf("%-4s %-11s %4s %5s %6s %9s %9s %11s %9s %4s %7s %7s %9s\n", "dir", "design", "pt", "pages", "chars",
                "CER", "CERfold", "lines", "blanks", "half", "s/page", "peakMB", "oracle");

    const char* errorsEnv = std::getenv("ZOK_PAGE_BENCH_ERRORS");
    const int commonest = errorsEnv ? std::max(0, std::atoi(errorsEnv)) : 0;
    std::map<int, EditTally> realEdits, oracleEdits;

    zokglyphs::Renderer renderer;
    std::map<int, Tally> byDirection;
    int next = 0;
    for (const bool vertical : {false, true}) {
        for (const std::string& design : designs) {
            const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({design});
            if (faces.empty() || !renderer.Open(faces.front())) {
                std::fprintf(stderr, "no face of the design %s\n", design.c_str());
                continue;
            }
            for (int pt : points) {
                Tally kind;
                for (int k = 0; k < perKind; ++k) {
                    zokglyphs::PageLayout layout;
                    layout.vertical = vertical;
                    layout.pointSize = pt;
                    layout.dpi = kDpi;
                    const int em = zokglyphs::EmDots(layout);
                    layout.lineLength = kLineEms * em;
                    layout.firstIndent = kIndentEms * em;
                    zokglyphs::SetPage page = zokglyphs::SetText(renderer, prose[next++ % prose.size()], layout);
                    if (!page.ok) {
                        std::fprintf(stderr, "page not set: %s\n", page.error.c_str());
                        continue;
                    }
                    std::vector<uint16_t> truth;
                    for (const auto& g : page.glyphs)
                        if (!g.box.Empty()) truth.push_back(g.code);
                    const Reading real = Read(page, vertical);
                    Reading oracle;
                    {
                        testkit::OracleRecognizer recognizer(page.glyphs);
                        oracle = Read(page, vertical);
                    }
                    ++kind.pages;
                    kind.truth += static_cast<long>(truth.size());
                    kind.errors += zokglyphs::CodeEditDistance(truth, real.chars);
                    kind.foldedErrors += zokglyphs::CodeEditDistance(Folded(truth), Folded(real.chars));
                    kind.oracleErrors += zokglyphs::CodeEditDistance(truth, oracle.chars);
                    if (commonest > 0) {
                        for (const auto& e : EditsOf(truth, real.chars)) ++realEdits[vertical][e];
                        for (const auto& e : EditsOf(truth, oracle.chars)) ++oracleEdits[vertical][e];
                    }
                    kind.linesSet += static_cast<int>(page.lines.size());
                    kind.linesFound += real.lines;
                    kind.indents += kIndentEms;
                    kind.blanks += real.blanks;
                    kind.halfBlanks += real.halfBlanks;
                    kind.failed += real.status != 0 || oracle.status != 0;
                    kind.seconds += real.seconds;
                    if (real.status != 0 || oracle.status != 0)
                        std::fprintf(stderr, "%s %s %d pt: area status %d (oracle %d)\n", vertical ? "V" : "H",
                                     design.c_str(), pt, real.status, oracle.status);
                }
                PrintRow(vertical ? "V" : "H", design, std::to_string(pt), kind);
                byDirection[vertical].Add(kind);
            }
        }
    }
    for (const auto& [vertical, t] : byDirection) {
        const double target = vertical ? kTargetVertical : kTargetHorizontal;
        PrintRow(vertical ? "V" : "H", "all", "all", t);
        std::printf("  %s pages: CER %.2f %% against the target %.0f %%: %s\n", vertical ? "vertical" : "horizontal",
                    100.0 * t.Rate(t.errors), 100.0 * target, t.Rate(t.errors) <= target ? "met" : "missed");
        if (commonest > 0) {
            PrintCommonest("classifier", realEdits[vertical], commonest);
            PrintCommonest("oracle", oracleEdits[vertical], commonest);
        }
    }
    ZOK2TerminateJPostProc();
    ZOK2SetPostProcMode0(0);
    ZOK2TerminateKanjiRecog();
    return 0;
}
