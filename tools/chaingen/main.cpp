// chaingen: generates the printed-character chain dictionary (jocr4.dic)
// from the training fonts.
//   chaingen --out <file> [--level2 <kanji list>] [--threads N] [--hold-out <design>]... [--d N] [--k N]
//            [--delta F] [--offset F] [--shrink F] [--draws N] [--degraded N]
// --shrink mixes that share of the pooled within-class covariance into each
// category's own (0 to 1).
// --hold-out leaves one design out of training (for accuracy measurements);
// --draws sets the drawings of each category per family, --degraded the
// degraded samples per drawing.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/chaingen/train.h"

// The workers allocate and free many large canvases; without these the
// allocator hands their pages back to the system and faults them in again
// every time, which costs more than the drawing.
constexpr int kAllocatorKeep = 256 << 20;  // bytes

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, kAllocatorKeep);
    mallopt(M_TRIM_THRESHOLD, kAllocatorKeep);
    std::string out, level2;
    std::vector<std::string> heldOut;
    chaingen::TrainOptions train;
    chaingen::SampleOptions sample;
    for (int i = 1; i < argc; ++i) {
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "chaingen: %s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        if (!std::strcmp(argv[i], "--out")) out = next();
        else if (!std::strcmp(argv[i], "--level2")) level2 = next();
        else if (!std::strcmp(argv[i], "--threads")) train.threads = sample.threads = std::atoi(next());
        else if (!std::strcmp(argv[i], "--hold-out")) heldOut.push_back(next());
        else if (!std::strcmp(argv[i], "--d")) train.d = std::atoi(next());
        else if (!std::strcmp(argv[i], "--k")) train.k = std::atoi(next());
        else if (!std::strcmp(argv[i], "--delta")) train.deltaFactor = std::atof(next());
        else if (!std::strcmp(argv[i], "--offset")) train.offsetFactor = std::atof(next());
        else if (!std::strcmp(argv[i], "--shrink")) train.shrink = std::atof(next());
        else if (!std::strcmp(argv[i], "--draws")) sample.drawsPerFamily = std::atoi(next());
        else if (!std::strcmp(argv[i], "--degraded")) sample.degradedPerDrawing = std::atoi(next());
        else {
            std::fprintf(stderr, "chaingen: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr,
                     "usage: chaingen --out <file> [--level2 <kanji list>] [--threads N] [--hold-out <design>]...\n"
                     "                [--d N] [--k N] [--delta F] [--offset F] [--shrink F] [--draws N] [--degraded N]\n");
        return 2;
    }
    const auto faces = zokglyphs::FontsExcept(heldOut);
    if (faces.empty()) {
        std::fprintf(stderr, "chaingen: no training fonts found\n");
        return 1;
    }
    const auto categories = chaingen::BuildCategories(level2);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto samples = chaingen::RenderSamples(categories, faces, sample);
    const auto rendered = Clock::now();
    std::string report;
    const auto model = chaingen::Train(categories, samples, train, &report);
    const auto trained = Clock::now();
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    std::fprintf(stderr, "chaingen: %zu faces; %s", faces.size(), report.c_str());
    std::fprintf(stderr, "chaingen: samples %.1f s, training %.1f s (wall)\n", seconds(rendered - start),
                 seconds(trained - rendered));
    std::string error;
    if (!chaingen::WriteChainDic(model, out, &error)) {
        std::fprintf(stderr, "chaingen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
