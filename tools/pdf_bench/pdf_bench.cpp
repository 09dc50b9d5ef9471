// pdf_bench: the compact PDF of zokocr --pdf on A4 pages at 300 dpi. The
// sample texts (horizontal and vertical) are set by render_page as grey
// PNG pages; each is read as an 8-bit grey page and, with its lines inked
// in turn black, red and blue over white, as a 24-bit page. Per page:
//   - the seconds of ZOKPdfPreProc alone, and the process's peak resident
//     memory during the call (the peak counter is reset just before it,
//     /proc/self/clear_refs 5) beside the resident memory before it;
//   - the text and table regions, the records holding layers, and layers
//     per region;
//   - the size of the compact PDF (the host program's own steps, compact_pdf.h)
//     against one JPEG of the whole page at quality 70 (ZOKSaveImage type 5
//     of the page before pre-processing);
//   - the PSNR against the page before pre-processing of the PDF as
//     pdftoppm renders it (-aa no -aaVector no) and of that JPEG as djpeg
//     decodes it;
//   - the host program's character error rate (its page road and scoring)
//     with the layout's text-region re-check and without it.
// The re-check is switched off by linking the front end's objects with the
// re-check wrapped (ld --wrap) by a pass-through the bench can turn off;
// nothing in the front end changes. Built on request, never run by ctest:
//   cmake --build build/plain --target pdf_bench && build/plain/bin/pdf_bench OUTDIR
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "platform/basis/records/region_record.h"
#include "zokocr/reading/code_text.h"
#include "zokocr/output/pdf/compact_pdf.h"
#include "zokocr/session/engine_session.h"
#include "zokocr/cli/error_rate.h"
#include "zokocr/output/output.h"
#include "zokocr/reading/page_reading.h"
#include "zokocr/input/png_page.h"

// The re-check as the front end's layout post-step calls it, and its
// pass-through.
extern "C" void __real__Z18RecheckTextRegionsPP9_ZOK_REGN(_ZOK_REGN** list);
namespace {
bool g_recheck = true;
}
extern "C" void __wrap__Z18RecheckTextRegionsPP9_ZOK_REGN(_ZOK_REGN** list) {
    if (g_recheck) __real__Z18RecheckTextRegionsPP9_ZOK_REGN(list);
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDpi = 300;
constexpr double kPoints = 10.5;       // the sample pages' type size
constexpr double kPointsPerInch = 72.0;
constexpr int kMarginDots = kDpi;      // render_page sets the text one inch in
constexpr int kFull = 255;
constexpr int kDibRowAlign = 4;
constexpr int kLayeredKinds = 2;       // host kinds 0 to 2 get records
constexpr double kKiB = 1024.0;
constexpr int kMmapThresholdBytes = 64 * 1024;
struct Ink {
    uint8_t red, green, blue;
};
constexpr Ink kInks[] = {{0, 0, 0}, {200, 0, 0}, {0, 0, 190}};

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

long FileBytes(const std::string& path) { return static_cast<long>(ReadWhole(path).size()); }

// A field of /proc/self/status in KiB.
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length + 1);
    return -1;
}

void ResetPeakMemory() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

// The top-left width x height samples of a binary PPM (P6, maximum 255)
// at least that large; empty when it is not one. pdftoppm may give one
// row or column more: it rounds the page's size in points up.
std::vector<uint8_t> PpmSamples(const std::string& bytes, int width, int height) {
    char magic[3] = {};
    int w = 0, h = 0, maxval = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "%2s %d %d %d%n", magic, &w, &h, &maxval, &used) != 4 ||
        std::string(magic) != "P6" || maxval != kFull || w < width || h < height)
        return {};
    const size_t start = static_cast<size_t>(used) + 1;
    if (bytes.size() < start + static_cast<size_t>(w) * h * 3) return {};
    std::vector<uint8_t> samples;
    samples.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const auto row = bytes.begin() + static_cast<long>(start + static_cast<size_t>(y) * w * 3);
        samples.insert(samples.end(), row, row + static_cast<long>(width) * 3);
    }
    return samples;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.empty() || a.size() != b.size()) return -1;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    if (sum == 0) return INFINITY;
    return 10.0 * std::log10(double(kFull) * kFull * a.size() / sum);
}

int RowBytes(int width, int bitCount) { return (width * bitCount / 8 + kDibRowAlign - 1) / kDibRowAlign * kDibRowAlign; }

// The RGB samples of a DIB (8 bits through its colour table, or 24), top row first.
std::vector<uint8_t> RgbOf(const BITMAPINFOHEADER* dib) {
    const int width = dib->biWidth, height = std::abs(dib->biHeight);
    const int stride = RowBytes(width, dib->biBitCount);
    const auto* palette = reinterpret_cast<const uint8_t*>(dib) + dib->biSize;
    const int entries = dib->biBitCount == 8 ? (dib->biClrUsed ? dib->biClrUsed : 256) : 0;
    const uint8_t* bits = palette + entries * 4;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bits + static_cast<size_t>(dib->biHeight > 0 ? height - 1 - y : y) * stride;
        for (int x = 0; x < width; ++x) {
            uint8_t* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            const uint8_t* bgr = dib->biBitCount == 8 ? palette + row[x] * 4 : row + x * 3;
            out[0] = bgr[2], out[1] = bgr[1], out[2] = bgr[0];
        }
    }
    return rgb;
}

// A 24-bit copy of the grey page: each text line (column) of the setting
// in the next ink, mixed with white paper by the grey level's coverage.
BITMAPINFOHEADER* ColouredCopy(const BITMAPINFOHEADER* grey, bool vertical) {
    const int width = grey->biWidth, height = std::abs(grey->biHeight);
    const int stride = RowBytes(width, 24);
    const size_t bytes = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * height;
    auto* dib = static_cast<BITMAPINFOHEADER*>(ZOKMemAlloc(static_cast<int32_t>(bytes)));
    if (!dib) return nullptr;
    std::memset(dib, 0, bytes);
    *dib = *grey;
    dib->biBitCount = 24;
    dib->biClrUsed = 0;
    dib->biClrImportant = 0;
    dib->biSizeImage = static_cast<uint32_t>(stride) * height;
    dib->biHeight = height;
    const std::vector<uint8_t> rgb = RgbOf(grey);
    // Lines are one em plus half an em apart from the margin; the ink
    // changes in the middle of the gap before each line.
    const int em = static_cast<int>(std::lround(kPoints * kDpi / kPointsPerInch));
    const int pitch = em + em / 2;
    uint8_t* bits = reinterpret_cast<uint8_t*>(dib) + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const int along = vertical ? width - kMarginDots - x : y - kMarginDots;
            const int line = (along + em / 4 + pitch * 3) / pitch;  // never negative
            const Ink ink = kInks[line % 3];
            const int cover = kFull - rgb[(static_cast<size_t>(y) * width + x) * 3];
            auto mix = [&](int i) { return static_cast<uint8_t>((kFull * (kFull - cover) + i * cover + kFull / 2) / kFull); };
            row[x * 3] = mix(ink.blue), row[x * 3 + 1] = mix(ink.green), row[x * 3 + 2] = mix(ink.red);
        }
    }
    return dib;
}

struct Figures {
    double seconds = 0;
    long peakKb = 0, rssBeforeKb = 0;
    int regions = 0, layeredRecords = 0, layers = 0;
    long pdfBytes = 0, jpegBytes = 0;
    double pdfPsnr = 0, jpegPsnr = 0;
    double cerWith = 0, cerWithout = 0;
    int status = 0;
};

double ReadAndScore(const std::string& where, BITMAPINFOHEADER* dib, const std::string& truth, CodeText& codes) {
    PageResult page;
    page.width = dib->biWidth;
    page.height = std::abs(dib->biHeight);
    page.xdpi = page.ydpi = kDpi;
    Options options;
    if (ReadPage(options, where, codes, &page) != PageOutcome::kRead) return -1;
    return CountEdits(PageText(page, false), truth, true).Rate();
}

bool MeasurePage(const std::string& name, BITMAPINFOHEADER* dib, const std::string& truth, const std::string& dir,
                 CodeText& codes, Figures* f) {
    const int width = dib->biWidth, height = std::abs(dib->biHeight);
    const std::vector<uint8_t> before = RgbOf(dib);
    if (ZOKSetOriginalImage(dib, kDpi, kDpi) != 0) return false;
    const std::string jpeg = dir + "/" + name + ".whole.jpg";
    if (ZOKSaveImage(jpeg.c_str(), 5) != 1) return false;
    f->jpegBytes = FileBytes(jpeg);
    if (!Shell("djpeg -pnm -outfile " + Quoted(jpeg + ".ppm") + " " + Quoted(jpeg))) return false;
    f->jpegPsnr = Psnr(before, PpmSamples(ReadWhole(jpeg + ".ppm"), width, height));

    g_recheck = true;
    f->cerWith = ReadAndScore(name, dib, truth, codes);
    g_recheck = false;
    f->cerWithout = ReadAndScore(name, dib, truth, codes);
    g_recheck = true;

    CompactPdfHooks hooks;
    Clock::time_point start;
    hooks.beforePreProc = [&] {
        f->rssBeforeKb = StatusKb("VmRSS:");
        ResetPeakMemory();
        start = Clock::now();
    };
    hooks.afterPreProc = [&](int status, const PdfRegionInfo* regions, const PdfRegionLayers* records) {
        f->seconds = std::chrono::duration<double>(Clock::now() - start).count();
        f->peakKb = StatusKb("VmHWM:");
        f->status = status;
        for (const PdfRegionInfo* r = regions; r; r = r->next) f->regions += r->kind <= kLayeredKinds;
        if (!records) return;
        f->layeredRecords = records[0].recordsWithLayers;
        for (int k = 0; k < records[0].recordsWithLayers; ++k) f->layers += records[k].layerCount;
    };
    const std::string pdf = dir + "/" + name + ".pdf";
    std::string error;
    const int code = WritePagePdf(pdf, dib, kDpi, kDpi, nullptr, hooks, &error);
    ZOKSetOriginalImage(nullptr, 0, 0);
    if (code != 0) {
        std::fprintf(stderr, "pdf_bench: %s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    f->pdfBytes = FileBytes(pdf);
    const std::string shown = dir + "/" + name + ".shown";
    if (!Shell("pdftoppm -r " + std::to_string(kDpi) + " -aa no -aaVector no -singlefile " + Quoted(pdf) + " " +
               Quoted(shown)))
        return false;
    f->pdfPsnr = Psnr(before, PpmSamples(ReadWhole(shown + ".ppm"), width, height));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pdf_bench OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Large blocks straight from and back to the system, so that the peak
    // resident size during the call shows the call's own blocks rather than
    // heap pages kept from earlier calls.
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    if (!Shell("mkdir -p " + Quoted(dir))) return 1;
    CodeText codes;
    EngineSession engine;
    Options options;
    options.engineDir = ZOK_BENCH_LIB_DIR;
    if (!codes.Ready() || !engine.Start(options)) return 1;

    std::printf("page\tbits\tseconds\tpeak_MiB\trss_before_MiB\tregions\tlayered\tlayers_per_region\tpdf_bytes\t"
                "jpeg70_bytes\tpdf_psnr\tjpeg70_psnr\tcer_recheck\tcer_no_recheck\n");
    int failures = 0;
    for (const char* text : {"horizontal", "vertical"}) {
        const std::string base = dir + "/" + text;
        const std::string source = std::string(ZOK_SAMPLE_SOURCE_DIR) + "/" + text;
        if (!Shell(Quoted(ZOK_RENDER_PAGE) + " --settings " + Quoted(source + ".page") + " --text " +
                   Quoted(source + ".txt") + " --out " + Quoted(base) + " --dpi " + std::to_string(kDpi) +
                   " --png")) {
            std::fprintf(stderr, "pdf_bench: render_page failed\n");
            return 1;
        }
        const std::string truth = ReadWhole(base + ".gt.txt");
        std::string error;
        BITMAPINFOHEADER* grey = ReadPngPage(base + ".png", &error);
        if (!grey) {
            std::fprintf(stderr, "pdf_bench: %s\n", error.c_str());
            return 1;
        }
        BITMAPINFOHEADER* colour = ColouredCopy(grey, std::string(text) == "vertical");
        for (BITMAPINFOHEADER* dib : {colour, grey}) {
            if (!dib) continue;
            Figures f;
            const std::string name = std::string(text) + "-" + std::to_string(dib->biBitCount);
            if (!MeasurePage(name, dib, truth, dir, codes, &f)) {
                std::fprintf(stderr, "pdf_bench: %s failed\n", name.c_str());
                ++failures;
                continue;
            }
            std::printf("%s\t%d\t%.3f\t%.1f\t%.1f\t%d\t%d\t%.2f\t%ld\t%ld\t%.2f\t%.2f\t%.4f\t%.4f\n", text,
                        dib->biBitCount, f.seconds, f.peakKb / kKiB, f.rssBeforeKb / kKiB, f.regions,
                        f.layeredRecords, f.regions ? double(f.layers) / f.regions : 0.0, f.pdfBytes, f.jpegBytes,
                        f.pdfPsnr, f.jpegPsnr, f.cerWith, f.cerWithout);
            std::fflush(stdout);
        }
        ZOKMemFree(colour);
        ZOKMemFree(grey);
    }
    return failures ? 1 : 0;
}
