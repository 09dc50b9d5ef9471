// Pages are rendered into PAGE_DIR/KIND by render_page (with its grey PNG;
// --latin-font for the Latin typeface), one page a text of TEXT_DIR/KIND
// (KIND "prose", or "validation" for the frozen texts that are measured
// only before and after a change of rules, never tuned on);
// a text's lines are written to fit the page, and a page whose truth has
// more lines than its text (a line wrapped, which would cut a Latin word in
// two) or other characters than its text beside the blanks (a glyph too
// thin to leave a dot) is refused. The scan-like page is the grey page through
// MakeScanLike, seeded by the page's name. Every page is read twice: once
// in the group's "zokocr --bench" (the bench's common row and sums), and
// once alone into PAGE.read.txt, whose text the prose figures compare with
// the truth. A page kind's missed terms are written to
// OUT_DIR/KIND_missed.txt.
#include "tools/host_bench/bench_prose.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "tools/host_bench/bench_noise.h"
#include "tools/host_bench/prose_figures.h"

namespace zokbench {

namespace {

const std::vector<int> kProseDpis = {300, 200};
const char* const kProsePoints = "10.5";
constexpr size_t kTopConfusions = 10;
constexpr size_t kPngWidthAt = 16;  // of the IHDR chunk's width, then height, big-endian

// The Latin of a page: its tag in group names and render_page's option.
struct LatinFace {
    std::string tag;
    std::string option;
};

int CountLines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The size of a PNG from its header; false when it is not one.
bool PngSize(const std::string& path, int* width, int* height) {
    const std::string head = FileText(path).substr(0, kPngWidthAt + 8);
    if (head.size() < kPngWidthAt + 8 || head.compare(1, 3, "PNG") != 0) return false;
    auto number = [&](size_t at) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(head[at + k]);
        return static_cast<int>(v);
    };
    *width = number(kPngWidthAt);
    *height = number(kPngWidthAt + 4);
    return *width > 0 && *height > 0;
}

std::string Percent(size_t part, size_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", whole ? 100.0 * static_cast<double>(part) / whole : 0.0);
    return text;
}

// The page read alone; its text, or false (said on stderr).
bool ReadAlone(const Bench& bench, const std::string& image, std::string* text) {
    const std::string base = image.substr(0, image.rfind('.')) + ".read";
    std::remove((base + ".txt").c_str());
    Run(Quoted(bench.zokocr) + " --quiet " + Quoted(image) + " " + Quoted(base) + " 2>> " +
        Quoted(bench.outDir + "/zokocr.err"));
    std::ifstream in(base + ".txt", std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bench_host: zokocr wrote no text for %s\n", image.c_str());
        return false;
    }
    *text = FileText(base + ".txt");
    return true;
}

void PrintProse(const std::string& name, const ProseFigures& f) {
    std::printf("  %-30s CER %.4f CERfold %.4f  words %zu/%zu %s  terms %zu/%zu %s  lost %zu added %zu\n",
                name.c_str(), f.raw.Rate(), f.folded.Rate(), f.wordsFound, f.words,
                Percent(f.wordsFound, f.words).c_str(), f.termsFound, f.terms, Percent(f.termsFound, f.terms).c_str(),
                f.lost, f.added);
    std::printf("  %-30s whole words unfolded %zu/%zu %s\n", "", f.wholeWordsFound, f.wholeWords,
                Percent(f.wholeWordsFound, f.wholeWords).c_str());
    std::printf("  %-30s voicing lost %d added %d swapped %d of %zu; small as large %d, large as small %d of %zu; ー-一: %s\n",
                "", f.voicingLost, f.voicingAdded, f.voicingSwapped, f.voicedKana, f.smallAsLarge, f.largeAsSmall,
                f.smallKana, ConfusionText(Commonest(f.dashes, kTopConfusions)).c_str());
    std::printf("  %-30s top: %s\n", "", ConfusionText(Commonest(f.substitutions, kTopConfusions)).c_str());
    std::fflush(stdout);
}

void WriteMissed(const std::string& path, const std::string& name, const ProseFigures& f) {
    std::ofstream out(path, std::ios::app);
    out << "# " << name << "\n";
    for (const auto& [term, count] : f.missedTerms) out << term << (count > 1 ? "\t" + std::to_string(count) : "") << "\n";
}

}  // namespace

bool RunProseGroups(const Bench& bench, const PageMakers& makers, const std::vector<Design>& designs,
                    const std::string& kind, Summary* summary) {
    if (!Run("command -v convert > /dev/null")) {
        std::fprintf(stderr, "bench_host: ImageMagick's convert is missing: prose groups left out\n");
        return true;
    }
    std::vector<std::string> texts;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(makers.textDir + "/" + kind, error))
        if (entry.path().extension() == ".txt") texts.push_back(entry.path().string());
    std::sort(texts.begin(), texts.end());
    if (texts.empty()) {
        std::fprintf(stderr, "bench_host: no texts in %s/%s\n", makers.textDir.c_str(), kind.c_str());
        return false;
    }
    std::vector<LatinFace> latins = {{"own-latin", ""}};
    if (std::ifstream(kProseLatinFont)) latins.push_back({"liberation-serif", std::string("--latin-font ") + kProseLatinFont});
    else std::fprintf(stderr, "bench_host: %s is missing (fonts-liberation2): prose pages in a Latin typeface left out\n",
                      kProseLatinFont);
    const std::string dir = makers.pageDir + "/" + kind, missedPath = bench.outDir + "/" + kind + "_missed.txt";
    if (!Run("mkdir -p " + Quoted(dir))) return false;
    std::ofstream(missedPath, std::ios::trunc).close();

    std::map<std::string, ProseFigures> sums;  // by design, Latin and page kind
    for (const Design& design : designs)
        for (const LatinFace& latin : latins)
            for (int dpi : kProseDpis) {
                std::vector<std::string> clean, scans;
                for (const std::string& text : texts) {
                    const std::string name = std::filesystem::path(text).stem().string();
                    const std::string stem = dir + "/" + design.tag + "-" + latin.tag + "-" + std::to_string(dpi) + "-" + name;
                    int width = 0, height = 0;
                    if (!Run(Quoted(makers.renderPage) + " --text " + Quoted(text) + " --out " + Quoted(stem) +
                             " --dpi " + std::to_string(dpi) + " --points " + kProsePoints + " " + design.option + " " +
                             latin.option + " --png") ||
                        !CheckedTiff(stem + ".tif", dpi) || !PngSize(stem + ".png", &width, &height)) {
                        std::fprintf(stderr, "bench_host: cannot render %s\n", stem.c_str());
                        return false;
                    }
                    const std::string truth = FileText(stem + ".gt.txt"), source = FileText(text);
                    if (CountLines(truth) != CountLines(source)) {
                        std::fprintf(stderr, "bench_host: a line of %s is wider than the page of %s\n", text.c_str(),
                                     stem.c_str());
                        return false;
                    }
                    if (ComparedText(truth, false) != ComparedText(source, false)) {
                        std::fprintf(stderr, "bench_host: %s does not show every character of %s\n", stem.c_str(),
                                     text.c_str());
                        return false;
                    }
                    // Seeded by the page's own name, not its path, so that
                    // benches written to other folders read the same pages.
                    const std::string scan = stem + "-scan";
                    const std::string scanName = std::filesystem::path(scan).filename().string();
                    if (!MakeScanLike(stem + ".png", width, height, dpi, SeedOf(scanName, 0), scan + ".png") ||
                        !Run("cp " + Quoted(stem + ".gt.txt") + " " + Quoted(scan + ".gt.txt")))
                        return false;
                    clean.push_back(stem + ".tif");
                    scans.push_back(scan + ".png");
                }
                for (const bool scanned : {false, true}) {
                    const std::string kind = scanned ? "scan" : "clean";
                    const std::string name = kind + " " + design.tag + " " + latin.tag + " " + kind;
                    const std::string group = name + " " + std::to_string(dpi);
                    const std::vector<std::string>& images = scanned ? scans : clean;
                    (*summary)[name].Add(RunGroup(bench, group, "", images));
                    ProseFigures figures;
                    for (size_t i = 0; i < images.size(); ++i) {
                        std::string read;
                        if (!ReadAlone(bench, images[i], &read)) continue;
                        const std::string truth = FileText(images[i].substr(0, images[i].rfind('.')) + ".gt.txt");
                        figures.Add(MeasurePage(read, truth, FileText(texts[i])));
                    }
                    PrintProse(group, figures);
                    WriteMissed(missedPath, group, figures);
                    sums[name].Add(figures);
                }
            }
    std::printf("\n%s pages by kind (words and terms counted as multisets, width-folded; whole words unfolded):\n",
                kind.c_str());
    for (const auto& [name, figures] : sums) PrintProse(name, figures);
    return true;
}

}  // namespace zokbench
