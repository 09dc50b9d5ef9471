// The two modes of zokocr. Reading: the engine starts, the one IMAGE is
// read page by page, and its text or JSON goes to standard output or to
// OUTBASE.txt / OUTBASE.json. Bench: the engine starts once (timed; a page
// that needs a larger paper kind starts it again, within that page's time),
// every IMAGE is read, and a TSV line per page (seconds on the monotonic clock
// from loading to the end of its output, characters read, error rates
// against IMAGE-without-extension.gt.txt when present, the areas that ended
// with a non-zero status) goes to standard output, followed by "#" summary
// lines.
#include "zokocr/cli/run.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "zokocr/reading/code_text.h"
#include "zokocr/session/engine_session.h"
#include "zokocr/cli/error_rate.h"
#include "zokocr/cli/exit_codes.h"
#include "zokocr/reading/file_reading.h"
#include "zokocr/cli/messages.h"
#include "zokocr/output/output.h"
#include "zokocr/cli/phase_times.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool WriteAll(const std::string& path, const std::string& text) {
    if (path.empty()) {
        const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        return std::fflush(stdout) == 0 && ok;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return static_cast<bool>(out);
}

// IMAGE without its extension, plus ".gt.txt".
std::string TruthPathOf(const std::string& image) {
    const size_t slash = image.rfind('/');
    const size_t dot = image.rfind('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? image.substr(0, dot)
                                 : image;
    return stem + ".gt.txt";
}

bool ReadWhole(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

// Code points of the text that are not blank.
size_t CharactersOf(const std::string& text) {
    return CountEdits("", text, false).reference;
}

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool StartCodes(CodeText& codes) {
    if (codes.Ready()) return true;
    Message("iconv has no CP932 conversion");
    return false;
}

}  // namespace

int RunReading(const Options& options) {
    if (options.images.size() != 1) return ZOKOCR_EXIT_USAGE;
    CodeText codes;
    if (!StartCodes(codes)) return ZOKOCR_EXIT_ENGINE;
    EngineSession engine;
    if (!Timed(Phase::kStartUp, [&] { return engine.Start(options); })) return ZOKOCR_EXIT_ENGINE;
    const std::string& image = options.images[0];
    const FileReading file = ReadFile(options, image, codes, nullptr, &engine);
    int exitCode = file.exitCode;
    if (file.pages.empty() && exitCode != ZOKOCR_EXIT_OK) return exitCode;
    const std::string path = options.outBase.empty() ? "" : options.outBase + (options.json ? ".json" : ".txt");
    const bool written = Timed(Phase::kOutput, [&] {
        std::string output;
        if (options.json) {
            output = JsonDocument(image, file.pages);
        } else {
            for (const PageResult& page : file.pages) output += PageText(page, file.pageCount > 1);
        }
        return WriteAll(path, output);
    });
    if (!written) {
        Message((path.empty() ? std::string("standard output") : path) + ": cannot be written");
        exitCode = std::max(exitCode, static_cast<int>(ZOKOCR_EXIT_UNREADABLE));
    }
    PrintPhaseTotals();
    return exitCode;
}

int RunBench(const Options& options) {
    CodeText codes;
    if (!StartCodes(codes)) return ZOKOCR_EXIT_ENGINE;
    const Clock::time_point startUp = Clock::now();
    EngineSession engine;
    if (!Timed(Phase::kStartUp, [&] { return engine.Start(options); })) return ZOKOCR_EXIT_ENGINE;
    const double startUpSeconds = SecondsSince(startUp);

    std::printf("file\tpage\tseconds\tcharacters\tcer\tcer_folded\tfailed_areas\n");
    int exitCode = ZOKOCR_EXIT_OK;
    int pages = 0;
    double seconds = 0;
    size_t characters = 0;
    EditCount total, totalFolded;
    for (const std::string& image : options.images) {
        std::string truth;
        const bool hasTruth = ReadWhole(TruthPathOf(image), &truth);
        Clock::time_point pageStart = Clock::now();
        const PageDone done = [&](const PageResult& page, int pageCount) {
            const std::string text = Timed(Phase::kOutput, [&] { return PageText(page, pageCount > 1); });
            const double taken = SecondsSince(pageStart);
            const size_t read = CharactersOf(text);
            std::string cer = "-", folded = "-";
            if (hasTruth && pageCount == 1) {
                const EditCount raw = CountEdits(text, truth, false);
                const EditCount fold = CountEdits(text, truth, true);
                total.edits += raw.edits;
                total.reference += raw.reference;
                totalFolded.edits += fold.edits;
                totalFolded.reference += fold.reference;
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%.4f", raw.Rate());
                cer = buffer;
                std::snprintf(buffer, sizeof buffer, "%.4f", fold.Rate());
                folded = buffer;
            }
            int failedAreas = 0;
            for (const AreaResult& area : page.areas) failedAreas += area.status != 0 ? 1 : 0;
            std::printf("%s\t%d\t%.3f\t%zu\t%s\t%s\t%d\n", image.c_str(), page.page, taken, read, cer.c_str(),
                        folded.c_str(), failedAreas);
            std::fflush(stdout);
            ++pages;
            seconds += taken;
            characters += read;
            pageStart = Clock::now();
        };
        const FileReading file = ReadFile(options, image, codes, done, &engine);
        exitCode = std::max(exitCode, file.exitCode);
        if (file.stop) break;
    }
    PrintPhaseTotals();
    std::printf("# start-up seconds\t%.3f\n", startUpSeconds);
    std::printf("# pages\t%d\n", pages);
    std::printf("# seconds per page\t%.3f\n", pages ? seconds / pages : 0.0);
    std::printf("# characters per second\t%.1f\n", seconds > 0 ? characters / seconds : 0.0);
    std::printf("# peak memory KiB\t%ld\n", PeakMemoryKb());
    if (total.reference > 0) {
        std::printf("# cer\t%.4f\n", total.Rate());
        std::printf("# cer folded\t%.4f\n", totalFolded.Rate());
    } else {
        std::printf("# cer\t-\n# cer folded\t-\n");
    }
    std::fflush(stdout);
    return exitCode;
}
