// orient_bench: pages of Japanese prose set by the page setter (horizontal
// and vertical, one regular face of every training design, 9 and 10.5 pt,
// 200 and 300 dpi, 1 and 24 bits), each turned by 0, 90, 180 and 270
// degrees clockwise with netpbm's pamflip, go through
// ZOKColor_RotateImageAuto. For each cell of direction x angle it prints the
// pages decided right, wrong and undecided and the median seconds of the
// search per page, beside the median seconds that zokocr takes to read the
// same pages upright.
//
// usage: orient_bench_driver PROSE ZOKOCR ENGINE_DIR WORK_DIR
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {
// The three tables run in step, indexed by a in main. A page turned 90 degrees clockwise (a = 1)
// needs 270 more to stand upright, so index 3 is the right answer; the half turn undoes itself. A
// new angle needs an entry in each table, and the fixed 4 in main's loops and in cells must grow
// with them.
constexpr int kAngles[] = {0, 90, 180, 270};
constexpr const char* kFlips[] = {"", "-cw", "-r180", "-ccw"};
constexpr int kExpectedIndex[] = {0, 3, 2, 1};  // the turn that undoes each angle
constexpr double kPoints[] = {9.0, 10.5};
constexpr int kDpis[] = {200, 300};
constexpr int kBitCounts[] = {1, 24};
constexpr double kLineInches = 4.0;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Each line that is neither empty nor starts with # counts as one paragraph. A file that cannot be
// opened gives an empty list, which main reports.
std::vector<std::string> Paragraphs(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// One face of each design, bold faces left out.
std::vector<zokglyphs::FontFace> Designs() {
    // The first face that is not bold stands for its design, so the order of TrainingFonts decides
    // which one is used.
    std::vector<zokglyphs::FontFace> out;
    for (const zokglyphs::FontFace& f : zokglyphs::TrainingFonts()) {
        if (f.bold) continue;
        if (std::none_of(out.begin(), out.end(), [&](const zokglyphs::FontFace& g) { return g.design == f.design; }))
            out.push_back(f);
    }
    return out;
}

struct Bits {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;  // one byte a dot, rows from the top
};

// Unpacks a binary PBM, in which a set bit is black, into one byte of 0 or 1 per dot.
bool ReadPbm(const std::string& path, Bits* out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic >> out->width >> out->height;
    // Exactly one whitespace byte separates the height from the raster; leaving it in the stream
    // would shift every row by a byte.
    in.get();
    if (magic != "P4" || out->width <= 0 || out->height <= 0) return false;
    // Rows are padded to whole bytes: a width of 10 takes 2. The leftmost dot is the top bit, so x
    // = 10 is read from byte 1, shifted right by 5.
    const int row = (out->width + 7) / 8;
    std::vector<uint8_t> raw(static_cast<size_t>(row) * out->height);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    out->ink.assign(static_cast<size_t>(out->width) * out->height, 0);
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            out->ink[static_cast<size_t>(y) * out->width + x] = (raw[static_cast<size_t>(y) * row + x / 8] >> (7 - x % 8)) & 1;
    // A raster that ends early makes this false, though the size and dots in out have been filled
    // in by then.
    return static_cast<bool>(in);
}

// A packed bottom-up DIB of the dots: 1 bit (entry 0 white, 1 black) or 24
// bits (ink dark blue over cream paper).
std::vector<uint64_t> MakeDib(const Bits& b, int bitCount) {
    const uint32_t palette = bitCount == 1 ? 8 : 0;
    // DIB rows are padded to 4 bytes: 33 dots at 1 bit take 8 bytes, 5 dots at 24 bits take 16.
    const uint32_t row = ((static_cast<uint32_t>(b.width) * bitCount + 31) / 32) * 4;
    const size_t bytes = 40 + palette + static_cast<size_t>(row) * b.height;
    // Elements of 8 bytes keep the header aligned. The zero fill also matters: it leaves palette
    // entry 1 black, and the 1-bit loop below sets only ink bits.
    std::vector<uint64_t> block((bytes + 7) / 8, 0);
    auto* p = reinterpret_cast<uint8_t*>(block.data());
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
    h->biSize = 40;
    h->biWidth = b.width;
    h->biHeight = b.height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<uint16_t>(bitCount);
    h->biSizeImage = row * static_cast<uint32_t>(b.height);
    // Whitens blue, green and red of entry 0; its fourth byte stays 0.
    if (bitCount == 1) std::memset(p + 40, 0xFF, 3);
    uint8_t* pixels = p + 40 + palette;
    for (int y = 0; y < b.height; ++y) {
        // A positive biHeight means bottom-up rows, so the top row of the page (y = 0) goes to the
        // end of the block.
        uint8_t* r = pixels + static_cast<size_t>(b.height - 1 - y) * row;
        for (int x = 0; x < b.width; ++x) {
            const bool ink = b.ink[static_cast<size_t>(y) * b.width + x] != 0;
            if (bitCount == 1) {
                if (ink) r[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                uint8_t* d = r + 3 * x;
                // DIB samples are stored blue, green, red. WritePpm writes the same two colours in
                // the order red, green, blue, so the two must be changed together for zokocr and
                // the search to see the same page.
                d[0] = ink ? 90 : 230, d[1] = ink ? 20 : 245, d[2] = ink ? 20 : 250;
            }
        }
    }
    return block;
}

bool WritePpm(const Bits& b, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << b.width << " " << b.height << "\n255\n";
    for (uint8_t ink : b.ink) {
        const char rgb[3] = {static_cast<char>(ink ? 20 : 250), static_cast<char>(ink ? 20 : 245),
                             static_cast<char>(ink ? 90 : 230)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

// Takes a copy, so the caller's order survives the sort. With an even count it gives the upper of
// the two middle values: 3 for 1, 2, 3, 4.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each search adds one to exactly one counter and one entry to both vectors, so the counters add
// up to the number of timings.
struct Cell {
    int right = 0, wrong = 0, undecided = 0;
    std::vector<double> search, host;
};

int Run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PROSE ZOKOCR ENGINE_DIR WORK_DIR\n", argv[0]);
        return 2;
    }
    const std::string zokocr = argv[2], work = argv[4];
    const std::vector<std::string> prose = Paragraphs(argv[1]);
    const std::vector<zokglyphs::FontFace> designs = Designs();
    if (prose.empty() || designs.empty()) {
        std::fprintf(stderr, "orient_bench: no prose or no Japanese face\n");
        return 1;
    }
    if (ZOKSetOCRPath(argv[3]) != 0 || ZOKInitKanjiRecog(1) != 0) {
        std::fprintf(stderr, "orient_bench: the engine does not start\n");
        return 1;
    }
    Cell cells[2][4];
    // Picks the paragraph and runs on through faces, sizes and both directions: with 5 paragraphs
    // the sixth page starts again at the first. It advances even when setting the page fails.
    int page = 0;
    for (int vertical = 0; vertical < 2; ++vertical) {
        for (const zokglyphs::FontFace& face : designs) {
            zokglyphs::Renderer renderer;
            if (!renderer.Open(face)) continue;
            for (double points : kPoints) {
                for (int dpi : kDpis) {
                    for (int bitCount : kBitCounts) {
                        zokglyphs::PageLayout layout;
                        layout.vertical = vertical != 0;
                        layout.pointSize = points;
                        layout.dpi = dpi;
                        // Gives 800 dots at 200 dpi and 1200 at 300, so the line keeps its
                        // physical length.
                        layout.lineLength = static_cast<int>(kLineInches * dpi);
                        const zokglyphs::SetPage set =
                            zokglyphs::SetText(renderer, prose[static_cast<size_t>(page) % prose.size()], layout);
                        ++page;
                        if (!set.ok) continue;
                        // The work files keep the same names and are overwritten by each page, so
                        // two runs must not share WORK_DIR at once.
                        const std::string pbm = work + "/upright.pbm";
                        set.WritePbm(pbm);
                        // The host program's seconds for the upright page.
                        Bits upright;
                        ReadPbm(pbm, &upright);
                        std::string file = work + "/upright.tif";
                        if (bitCount == 1) {
                            Run("pnmtotiff -g4 " + pbm + " > " + file + " 2>/dev/null");
                        } else {
                            file = work + "/upright.bmp";
                            WritePpm(upright, work + "/upright.ppm");
                            Run("ppmtobmp " + work + "/upright.ppm > " + file + " 2>/dev/null");
                        }
                        // Covers the whole zokocr process, start-up included. It is measured once
                        // per page and entered for each angle searched.
                        const auto hostStart = Clock::now();
                        Run(zokocr + " --quiet --dpi " + std::to_string(dpi) + " " + file + " > /dev/null 2>&1");
                        const double hostSeconds = Seconds(hostStart);
                        for (int a = 0; a < 4; ++a) {
                            Bits turned;
                            if (a == 0) {
                                turned = upright;
                            } else {
                                const std::string out = work + "/turned.pbm";
                                Run("pamflip " + std::string(kFlips[a]) + " " + pbm + " > " + out);
                                ReadPbm(out, &turned);
                            }
                            std::vector<uint64_t> dib = MakeDib(turned, bitCount);
                            auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
                            const int xdpi = dpi, ydpi = dpi;
                            // A page refused here is counted in no cell, not even as undecided.
                            if (ZOKSetOriginalImage(header, xdpi, ydpi) != 0) continue;
                            // Stays negative if the search sets nothing, which counts as
                            // undecided.
                            int index = -1;
                            const auto start = Clock::now();
                            const int status = ZOKColor_RotateImageAuto(&index, 0, nullptr, nullptr);
                            Cell& cell = cells[vertical][a];
                            cell.search.push_back(Seconds(start));
                            cell.host.push_back(hostSeconds);
                            // Status is tested first: a failed call is undecided whatever index
                            // holds.
                            if (status != 0 || index < 0)
                                ++cell.undecided;
                            else if (index == kExpectedIndex[a])
                                ++cell.right;
                            else
                                ++cell.wrong;
                            if (index != kExpectedIndex[a])
                                std::printf("missed: %s %s %.1f pt %d dpi %d bits at %d: status %d, index %d\n",
                                            vertical ? "vertical" : "horizontal", face.design.c_str(), points, dpi,
                                            bitCount, kAngles[a], status, index);
                            // Must come before the end of this pass, when dib, which header points
                            // into, is destroyed.
                            ZOKSetOriginalImage(nullptr, 0, 0);
                        }
                    }
                }
            }
        }
    }
    std::printf("%-10s %5s %5s %5s %5s %9s %8s %10s\n", "direction", "angle", "pages", "right", "wrong", "undecided",
                "search s", "zokocr s");
    int all = 0, wrongAll = 0;
    double worstRight = 100.0;
    for (int v = 0; v < 2; ++v) {
        for (int a = 0; a < 4; ++a) {
            const Cell& c = cells[v][a];
            const int n = c.right + c.wrong + c.undecided;
            all += n;
            wrongAll += c.wrong;
            // Cells without pages are skipped, which avoids a division by zero. 47 right of 48
            // gives 97.9, and undecided pages lower the share just as wrong ones do.
            if (n > 0) worstRight = std::min(worstRight, 100.0 * c.right / n);
            std::printf("%-10s %5d %5d %5d %5d %9d %8.3f %10.3f\n", v ? "vertical" : "horizontal", kAngles[a], n,
                        c.right, c.wrong, c.undecided, Median(c.search), Median(c.host));
        }
    }
    // The targets are only printed; missing them does not change the exit code. Undecided pages
    // count in the total here but not as wrong: 1 wrong of 200 pages is 0.50 %.
    std::printf("lowest share right in a cell: %.1f %% (target 98 %%); wrong over all pages: %.2f %% (target 1 %%)\n",
                worstRight, all ? 100.0 * wrongAll / all : 0.0);
    return 0;
}
