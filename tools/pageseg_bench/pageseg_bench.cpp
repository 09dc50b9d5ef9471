// The bench of the support library's page analysis: an A4 page at 400 dpi
// (lines of rendered Japanese text on a gradient paper, and a dark band with
// light text) at 8 and 24 bits, through the two text segmentations, the
// colour segmentation and the background recovery of the band. For each it
// prints the seconds and the peak memory the call added to the process (the
// resident high-water mark, reset before each call through
// /proc/self/clear_refs). Large blocks are kept out of the heap's free lists
// (a fixed mmap threshold, and a trim before each call), so that every call
// touches fresh pages and its peak shows.
//
// With a directory argument it also writes the page (PPM), its binarisation
// (PBM) and, when ImageMagick is installed, ImageMagick's local threshold of
// the page (-lat) beside it, for eyeballing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include "platform/basis/page/box_list.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/page/page_segmentation.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {
constexpr int kDpi = 400;
constexpr int kWidth = 3307;   // A4, 210 mm at 400 dpi
constexpr int kHeight = 4677;  // 297 mm
constexpr int kMargin = 300;
constexpr int kPixelSize = 58;  // about 10.5 pt at 400 dpi
constexpr int kLineStep = 100;
constexpr int kBandTop = 2000, kBandHeight = 300;
constexpr const char* kLine = "日本語の文字を読むための試験頁";  // the renderer sets 16 at most

struct Page {
    std::vector<uint64_t> block;
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
};

long ProcStatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

void ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

// The paper: cream to grey-blue from left to right; ink black on the
// paper, near white on the band.
void Compose(Page* page, int bits, const zokglyphs::GlyphCoverage& cover) {
    const int entries = bits == 8 ? 256 : 0;
    const uint64_t rowBytes = GetDIBRowBytes(kWidth, bits);
    const size_t bytes = sizeof(BITMAPINFOHEADER) + entries * 4 + rowBytes * kHeight;
    page->block.assign(bytes / 8 + 1, 0);
    BITMAPINFOHEADER* h = page->header();
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = kWidth;
    h->biHeight = kHeight;
    h->biPlanes = 1;
    h->biBitCount = static_cast<uint16_t>(bits);
    h->biClrUsed = static_cast<uint32_t>(entries);
    auto* table = reinterpret_cast<uint8_t*>(h) + h->biSize;
    for (int i = 0; i < entries; ++i) table[i * 4] = table[i * 4 + 1] = table[i * 4 + 2] = static_cast<uint8_t>(i);
    std::vector<uint8_t> coverage(static_cast<size_t>(kWidth) * kHeight, 0);
    // The line is stamped twice across and down the page.
    for (int top = kMargin; top + cover.height < kHeight - kMargin; top += kLineStep)
        for (int left = kMargin; left + cover.width < kWidth - kMargin / 2; left += cover.width)
            for (int y = 0; y < cover.height; ++y)
                for (int x = 0; x < cover.width; ++x) {
                    uint8_t& dot = coverage[static_cast<size_t>(top + y) * kWidth + left + x];
                    dot = std::max(dot, static_cast<uint8_t>(cover.v[static_cast<size_t>(y) * cover.width + x]));
                }
    uint8_t* bitsStart = GetDIBBits(h);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = bitsStart + rowBytes * (kHeight - 1 - y);
        const bool band = y >= kBandTop && y < kBandTop + kBandHeight;
        for (int x = 0; x < kWidth; ++x) {
            const int c = coverage[static_cast<size_t>(y) * kWidth + x];
            const int paper[3] = {band ? 80 : 225 + x / 300, band ? 35 : 240 - x / 200, band ? 30 : 250 - x / 100};
            const int ink = band ? 245 : 10;
            int bgr[3];
            for (int k = 0; k < 3; ++k) bgr[k] = (paper[k] * (255 - c) + ink * c) / 255;
            if (bits == 24) {
                for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<uint8_t>(bgr[k]);
            } else {
                row[x] = static_cast<uint8_t>((114 * bgr[0] + 587 * bgr[1] + 299 * bgr[2]) / 1000);
            }
        }
    }
}

template <typename F>
void Measure(const char* name, int bits, F&& call) {
    malloc_trim(0);
    ResetPeak();
    const long before = ProcStatusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    const int status = call();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = ProcStatusKb("VmHWM:");
    std::printf("%-28s %2d bits  %7.3f s  peak +%6.1f MB  status %d\n", name, bits, seconds,
                (peak - before) / 1024.0, status);
}

void WritePictures(const std::string& dir, Page* page, const std::vector<uint8_t>& rows, int bytesPerRow) {
    const std::string ppm = dir + "/page.ppm";
    std::FILE* f = std::fopen(ppm.c_str(), "wb");
    if (f == nullptr) return;
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    const uint64_t rowBytes = GetDIBRowBytes(kWidth, 24);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = GetDIBBits(page->header()) + rowBytes * (kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t rgb[3] = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
            std::fwrite(rgb, 1, 3, f);
        }
    }
    std::fclose(f);
    const std::string pbm = dir + "/ours.pbm";
    f = std::fopen(pbm.c_str(), "wb");
    if (f == nullptr) return;
    std::fprintf(f, "P4\n%d %d\n", kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) std::fwrite(rows.data() + static_cast<size_t>(y) * bytesPerRow, 1, (kWidth + 7) / 8, f);
    std::fclose(f);
    const std::string magick = "convert '" + ppm + "' -colorspace gray -lat 40x40-8% '" + dir + "/magick_lat.pbm' 2>/dev/null";
    if (std::system(("command -v convert >/dev/null 2>&1 && " + magick).c_str()) == 0)
        std::printf("pictures in %s: page.ppm, ours.pbm, magick_lat.pbm\n", dir.c_str());
    else
        std::printf("pictures in %s: page.ppm, ours.pbm\n", dir.c_str());
}
}  // namespace

int main(int argc, char** argv) {
    constexpr int kMmapThresholdBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    if (zokglyphs::TrainingFonts().empty()) {
        std::fprintf(stderr, "pageseg_bench: no Japanese font installed\n");
        return 1;
    }
    zokglyphs::Renderer renderer;
    if (!renderer.Open(zokglyphs::TrainingFonts()[0])) {
        std::fprintf(stderr, "pageseg_bench: %s\n", renderer.Error().c_str());
        return 1;
    }
    std::u32string text;
    zokglyphs::DecodeUtf8(kLine, &text);
    const zokglyphs::GlyphCoverage cover = renderer.DrawText(text, kPixelSize);
    if (!cover.ok) {
        std::fprintf(stderr, "pageseg_bench: the line could not be rendered\n");
        return 1;
    }
    std::printf("A4 page at %d dpi: %d x %d dots\n", kDpi, kWidth, kHeight);
    for (const int bits : {8, 24}) {
        Page page;
        Compose(&page, bits, cover);
        const int bytesPerRow = (kWidth + 15) / 16 * 2;
        std::vector<uint8_t> rows(static_cast<size_t>(bytesPerRow) * kHeight, 0xFF);
        Measure("BASIS_TextSegmentation", bits, [&] {
            return BASIS_TextSegmentation(page.header(), rows.data(), bytesPerRow, nullptr, kDpi, kDpi);
        });
        std::vector<uint8_t> local(static_cast<size_t>((kWidth + 31) / 32 * 4) * kHeight, 0xFF);
        Measure("BASIS_LocalTextSegmentation", bits, [&] {
            return BASIS_LocalTextSegmentation(page.header(), local.data(), (kWidth + 31) / 32 * 4, nullptr, kDpi, kDpi);
        });
        BASIS_RemoveAll();
        Measure("BASIS_ColorSegmentation", bits,
                [&] { return BASIS_ColorSegmentation(page.header(), nullptr, kDpi, kDpi); });
        int blocks = 0;
        for (const ReserveBox* b = GetBlockPtr(); b != nullptr; b = b->next) ++blocks;
        std::printf("  blocks found: %d\n", blocks);
        BASIS_RemoveAll();
        ZOK_IMAGE copy{rows.data(), static_cast<int16_t>(kWidth), static_cast<int16_t>(kHeight),
                       static_cast<int16_t>(bytesPerRow)};
        const ZOK_RECT rect{0, 0, static_cast<int16_t>(kWidth), static_cast<int16_t>(kHeight)};
        BITMAPINFOHEADER* background = nullptr;
        Measure("BASIS_BackgroundRecovery", bits, [&] {
            return BASIS_BackgroundRecovery(&copy, &copy, &background, &rect, page.header(), nullptr, kDpi, kDpi, nullptr);
        });
        ZOK2MemFree(background);
        if (argc > 1 && bits == 24) WritePictures(argv[1], &page, rows, bytesPerRow);
    }
    return 0;
}
