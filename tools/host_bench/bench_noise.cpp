// The clean pages are rendered into PAGE_DIR/noise by render_page (with
// its grey PNG at 300 dpi) and render_table; each 1-bit degradation reads
// the clean page's dots through netpbm's tifftopnm, degrades them with
// page_noise (seeded by the group's name and the page, so that every run
// makes the same dots) and writes a Group 4 TIFF of the page's resolution
// with ImageMagick, checked with tiffinfo; the degraded page takes its
// clean page's truth. The scan-like page is the grey page blurred by
// ImageMagick, shaded from white at the top left to 72 % at the bottom
// right (uneven light) and given Gaussian noise, written as an 8-bit grey
// PNG; its twin is the grey page, and the grey page's twin the 1-bit page.
// Sizes in millimetres and per square inch are turned into dots at each
// page's resolution.
#include "tools/host_bench/bench_noise.h"

#include <cstdio>
#include <functional>
#include <map>

#include "tools/host_bench/page_noise.h"

namespace zokbench {

namespace {

const std::vector<int> kSaltDpis = {300, 200};
const std::vector<double> kSaltPercents = {0.1, 0.5, 1, 5};
constexpr int kPageDpi = 300;  // the other kinds
const char* const kPagePoints = "10.5";
const char* const kTrainingDesign = "--design ipa-gothic";
const char* const kTableName = "timetable";  // of TEXT_DIR/tables
constexpr double kMmPerInch = 25.4;
const char* const kCleanPrefix = "clean-";  // of the clean pages' file names

constexpr double kSpecksPerSquareInch = 50;
constexpr int kSpeckMaxDots = 3;
constexpr double kTonerPerSquareInch = 3;
constexpr double kTonerMinMm = 0.3, kTonerMaxMm = 0.5;
constexpr double kBlotchyInkLost = 0.15;                // share of the ink the blotches take
constexpr double kBlotchMinMm = 0.17, kBlotchMaxMm = 0.34;  // 2 to 4 dots at 300 dpi
constexpr double kLidInches = 0.8, kLidRaggedInches = 0.08;  // up to a tenth of an inch short of the text
constexpr double kLidPaperShare = 0.3;  // of the band's dots
// The photocopied table: specks, toner specks and lost ink together.
constexpr double kCopySpecksPerSquareInch = 20, kCopyTonerPerSquareInch = 1, kCopyInkLost = 0.08;
const char* const kScanOperations =
    "-blur 0x0.7 \\( +clone -sparse-color Barycentric '0,0 gray(100%%) %d,%d gray(72%%)' \\) -compose Multiply "
    "-composite -seed %llu -attenuate 0.5 +noise Gaussian -colorspace Gray -depth 8";

// A clean page: STEM.tif (and STEM.png at 300 dpi) beside STEM.gt.txt.
struct CleanPage {
    std::string stem;
    int dpi = 0;
    bool vertical = false;
    Bitmap dots;
};

using Degrade = std::function<void(const CleanPage& page, Bitmap* dots, NoiseSource* noise)>;

double SquareInches(const Bitmap& dots, int dpi) { return static_cast<double>(dots.width) * dots.height / (dpi * dpi); }
double DotsOf(double mm, int dpi) { return mm / kMmPerInch * dpi; }
int CountOf(double perSquareInch, const CleanPage& page) {
    return static_cast<int>(perSquareInch * SquareInches(page.dots, page.dpi) + 0.5);
}

std::string NumberText(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

// The page's file name without its directory and "clean-".
std::string NameOf(const CleanPage& page) {
    const std::string name = page.stem.substr(page.stem.rfind('/') + 1);
    return name.rfind(kCleanPrefix, 0) == 0 ? name.substr(std::string(kCleanPrefix).size()) : name;
}

bool CopyTruth(const std::string& from, const std::string& to) {
    return Run("cp " + Quoted(from + ".gt.txt") + " " + Quoted(to + ".gt.txt"));
}

bool LoadDots(CleanPage* page) {
    const std::string pbm = page->stem + ".pbm";
    const bool ok = Run("tifftopnm " + Quoted(page->stem + ".tif") + " > " + Quoted(pbm) + " 2>/dev/null") &&
                    ReadPbm(pbm, &page->dots);
    std::remove(pbm.c_str());
    if (!ok) std::fprintf(stderr, "bench_host: cannot read the dots of %s.tif\n", page->stem.c_str());
    return ok;
}

// DOTS as STEM.tif, a Group 4 TIFF of `dpi`, with the clean page's truth.
bool WritePage(const Bitmap& dots, int dpi, const std::string& cleanStem, const std::string& stem) {
    const std::string pbm = stem + ".pbm";
    const bool ok = WritePbm(pbm, dots) &&
                    Run("convert " + Quoted(pbm) + " -type bilevel -compress Group4 -units PixelsPerInch -density " +
                        std::to_string(dpi) + " " + Quoted(stem + ".tif")) &&
                    CheckedTiff(stem + ".tif", dpi) && CopyTruth(cleanStem, stem);
    std::remove(pbm.c_str());
    if (!ok) std::fprintf(stderr, "bench_host: cannot write %s.tif\n", stem.c_str());
    return ok;
}

// Every page degraded into DIR/KIND-<its name>.tif; false when one cannot be written.
bool Degraded(const std::vector<CleanPage>& pages, const std::string& dir, const std::string& kind,
              const Degrade& degrade, std::vector<std::string>* images) {
    for (size_t i = 0; i < pages.size(); ++i) {
        const CleanPage& page = pages[i];
        Bitmap dots = page.dots;
        NoiseSource noise(SeedOf(kind, i));
        degrade(page, &dots, &noise);
        const std::string stem = dir + "/" + kind + "-" + NameOf(page);
        if (!WritePage(dots, page.dpi, page.stem, stem)) return false;
        images->push_back(stem + ".tif");
    }
    return true;
}

std::vector<std::string> ImagesOf(const std::vector<CleanPage>& pages, const std::string& suffix) {
    std::vector<std::string> images;
    for (const CleanPage& page : pages) images.push_back(page.stem + suffix);
    return images;
}

// The degraded pages read cleaned and with --no-clean, then their twins.
void ReadWithTwins(const Bench& bench, const std::string& kind, int dpi, const std::vector<std::string>& degraded,
                   const std::vector<std::string>& twins, Summary* summary) {
    const std::string name = "noise " + kind, group = name + " " + std::to_string(dpi);
    (*summary)[name].Add(RunGroup(bench, group, "", degraded));
    (*summary)[name + " no-clean"].Add(RunGroup(bench, group + " no-clean", "--no-clean", degraded));
    (*summary)[name + " twin"].Add(RunGroup(bench, group + " twin", "", twins));
}

// The sample texts at `dpi`, horizontal then vertical.
bool RenderSamples(const PageMakers& makers, const std::string& dir, int dpi, std::vector<CleanPage>* pages) {
    for (const char* direction : {"h", "v"}) {
        CleanPage page;
        page.stem = dir + "/" + kCleanPrefix + direction + "-" + std::to_string(dpi);
        page.dpi = dpi;
        page.vertical = direction[0] == 'v';
        const std::string text = makers.textDir + (page.vertical ? "/vertical.txt" : "/horizontal.txt");
        if (!Run(Quoted(makers.renderPage) + " --text " + Quoted(text) + " --out " + Quoted(page.stem) +
                 " --direction " + direction + " --dpi " + std::to_string(dpi) + " --points " + kPagePoints + " " +
                 kTrainingDesign + (dpi == kPageDpi ? " --png" : "")) ||
            !CheckedTiff(page.stem + ".tif", dpi) || !LoadDots(&page)) {
            std::fprintf(stderr, "bench_host: cannot render %s\n", page.stem.c_str());
            return false;
        }
        pages->push_back(std::move(page));
    }
    return true;
}

// The grey pages made scan-like into DIR/scan-<name>.png.
bool ScanLike(const std::vector<CleanPage>& pages, const std::string& dir, std::vector<std::string>* images) {
    for (size_t i = 0; i < pages.size(); ++i) {
        const CleanPage& page = pages[i];
        const std::string out = dir + "/scan-" + NameOf(page);
        if (!MakeScanLike(page.stem + ".png", page.dots.width, page.dots.height, page.dpi, SeedOf("scan", i),
                          out + ".png") ||
            !CopyTruth(page.stem, out))
            return false;
        images->push_back(out + ".png");
    }
    return true;
}

}  // namespace

uint64_t SeedOf(const std::string& name, size_t index) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h ^ (index * 0x9E3779B97F4A7C15ull);
}

bool MakeScanLike(const std::string& png, int width, int height, int dpi, uint64_t seed, const std::string& out) {
    char operations[512];
    std::snprintf(operations, sizeof operations, kScanOperations, width - 1, height - 1,
                  static_cast<unsigned long long>(seed % 1000000));
    if (Run("convert " + Quoted(png) + " " + operations +
            " -define png:color-type=0 -define png:bit-depth=8 -units PixelsPerInch -density " + std::to_string(dpi) +
            " " + Quoted(out)))
        return true;
    std::fprintf(stderr, "bench_host: cannot make %s\n", out.c_str());
    return false;
}

bool RunNoiseGroups(const Bench& bench, const PageMakers& makers, Summary* summary) {
    if (!Run("command -v tifftopnm > /dev/null") || !Run("command -v convert > /dev/null")) {
        std::fprintf(stderr, "bench_host: netpbm's tifftopnm or ImageMagick's convert is missing: noise groups left out\n");
        return true;
    }
    const std::string dir = makers.pageDir + "/noise";
    if (!Run("mkdir -p " + Quoted(dir))) return false;
    std::map<int, std::vector<CleanPage>> clean;  // by resolution
    for (int dpi : kSaltDpis)
        if (!RenderSamples(makers, dir, dpi, &clean[dpi])) return false;

    for (double percent : kSaltPercents)
        for (int dpi : kSaltDpis) {
            const std::string kind = "salt " + NumberText(percent) + "%";
            std::vector<std::string> pages;
            const Degrade flip = [percent](const CleanPage&, Bitmap* dots, NoiseSource* noise) {
                FlipDots(dots, percent / 100, noise);
            };
            if (!Degraded(clean[dpi], dir, "salt-" + NumberText(percent), flip, &pages)) return false;
            ReadWithTwins(bench, kind, dpi, pages, ImagesOf(clean[dpi], ".tif"), summary);
        }

    const std::vector<CleanPage>& pages = clean[kPageDpi];
    const std::vector<std::pair<std::string, Degrade>> kinds = {
        {"specks",
         [](const CleanPage& page, Bitmap* dots, NoiseSource* noise) {
             AddSpecks(dots, CountOf(kSpecksPerSquareInch, page), kSpeckMaxDots, noise);
         }},
        {"toner",
         [](const CleanPage& page, Bitmap* dots, NoiseSource* noise) {
             AddBlobs(dots, CountOf(kTonerPerSquareInch, page), DotsOf(kTonerMinMm, page.dpi),
                      DotsOf(kTonerMaxMm, page.dpi), noise);
         }},
        {"blotchy",
         [](const CleanPage& page, Bitmap* dots, NoiseSource* noise) {
             DropInk(dots, kBlotchyInkLost, DotsOf(kBlotchMinMm, page.dpi), DotsOf(kBlotchMaxMm, page.dpi), noise);
         }},
        {"lid",  // on the side where the text starts
         [](const CleanPage& page, Bitmap* dots, NoiseSource* noise) {
             AddEdgeBand(dots, !page.vertical, static_cast<int>(kLidInches * page.dpi),
                         static_cast<int>(kLidRaggedInches * page.dpi), kLidPaperShare, noise);
         }},
    };
    for (const auto& [kind, degrade] : kinds) {
        std::vector<std::string> degraded;
        if (!Degraded(pages, dir, kind, degrade, &degraded)) return false;
        ReadWithTwins(bench, kind, kPageDpi, degraded, ImagesOf(pages, ".tif"), summary);
    }

    ReadWithTwins(bench, "grey", kPageDpi, ImagesOf(pages, ".png"), ImagesOf(pages, ".tif"), summary);
    std::vector<std::string> scans;
    if (!ScanLike(pages, dir, &scans)) return false;
    ReadWithTwins(bench, "scan", kPageDpi, scans, ImagesOf(pages, ".png"), summary);

    CleanPage table;
    table.stem = dir + "/" + kCleanPrefix + "table-" + std::to_string(kPageDpi);
    table.dpi = kPageDpi;
    if (!Run(Quoted(makers.renderTable) + " --table " + Quoted(makers.textDir + "/tables/" + kTableName + ".table") +
             " --out " + Quoted(table.stem) + " --dpi " + std::to_string(kPageDpi) + " " + kTrainingDesign) ||
        !CheckedTiff(table.stem + ".tif", kPageDpi) || !LoadDots(&table)) {
        std::fprintf(stderr, "bench_host: cannot render %s\n", table.stem.c_str());
        return false;
    }
    const Degrade photocopy = [](const CleanPage& page, Bitmap* dots, NoiseSource* noise) {
        AddSpecks(dots, CountOf(kCopySpecksPerSquareInch, page), kSpeckMaxDots, noise);
        AddBlobs(dots, CountOf(kCopyTonerPerSquareInch, page), DotsOf(kTonerMinMm, page.dpi),
                 DotsOf(kTonerMaxMm, page.dpi), noise);
        DropInk(dots, kCopyInkLost, DotsOf(kBlotchMinMm, page.dpi), DotsOf(kBlotchMaxMm, page.dpi), noise);
    };
    std::vector<CleanPage> tables;
    tables.push_back(std::move(table));
    std::vector<std::string> copied;
    if (!Degraded(tables, dir, "copy", photocopy, &copied)) return false;
    ReadWithTwins(bench, "table copy", kPageDpi, copied, ImagesOf(tables, ".tif"), summary);
    return true;
}

}  // namespace zokbench
