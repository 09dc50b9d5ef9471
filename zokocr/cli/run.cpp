// The two modes of zokocr. Reading: the outputs are opened (each a
// temporary file beside its target, output_sink.h; an output that names
// the input is refused first), the engine starts, the one IMAGE is read
// page by page, each page goes to every output's writer as it is done, and
// the outputs are put in place at the end; an output that fails is given
// up (its old file kept) with its path and reason, exit 3. Bench: the engine starts once (timed; a page
// that needs a larger paper kind starts it again, within that page's time),
// every IMAGE is read, and a TSV line per page (seconds on the monotonic clock
// from loading to the end of its output, characters read, error rates
// against IMAGE-without-extension.gt.txt when present, the areas that ended
// with a non-zero status) goes to standard output, followed by "#" summary
// lines.
#include "zokocr/cli/run.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "zokocr/reading/code_text.h"
#include "zokocr/session/engine_session.h"
#include "zokocr/cli/error_rate.h"
#include "zokocr/cli/exit_codes.h"
#include "zokocr/reading/file_reading.h"
#include "zokocr/cli/messages.h"
#include "zokocr/output/output.h"
#include "zokocr/output/page_writer.h"
#include "zokocr/cli/page_workers.h"
#include "zokocr/cli/phase_times.h"
#include "zokocr/cli/progress.h"
#include "zokocr/input/spooled_input.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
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

namespace {

// True when both paths name one file (the same text, or the same inode).
bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa {}, sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string TemporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The writers of the planned outputs, each on its open sink; null for one
// that cannot be opened (the message given).
std::vector<std::unique_ptr<PageWriter>> OpenWriters(const std::vector<OutputPlan>& plans) {
    std::vector<std::unique_ptr<PageWriter>> writers;
    for (const OutputPlan& plan : plans) {
        std::string error;
        std::unique_ptr<OutputSink> sink = OpenOutput(plan.path, &error);
        if (!sink) Message(error);
        writers.push_back(sink ? MakePageWriter(plan.format, std::move(sink),
                                                plan.path.empty() ? TemporaryFolder() : FolderOf(plan.path))
                               : nullptr);
    }
    return writers;
}

}  // namespace

namespace {

// One IMAGE into its outputs; the engine is started on the first IMAGE that
// has an output to write.
int ReadImage(const Options& options, const std::string& image, CodeText& codes, EngineSession& engine,
              bool* engineStarted, ProgressLine& progress) {
    const std::vector<OutputPlan> plans = PlannedOutputs(options);
    for (const OutputPlan& plan : plans)
        if (!plan.path.empty() && SameFile(plan.path, image)) {
            Message(plan.path + ": is the input file " + image + ": not overwritten");
            return ZOKOCR_EXIT_USAGE;
        }
    std::vector<std::unique_ptr<PageWriter>> writers = OpenWriters(plans);
    int exitCode = ZOKOCR_EXIT_OK;
    std::vector<bool> failed(writers.size(), false), begun(writers.size(), false);
    for (size_t i = 0; i < writers.size(); ++i)
        if (!writers[i]) failed[i] = true, exitCode = ZOKOCR_EXIT_UNREADABLE;
    if (std::find(failed.begin(), failed.end(), false) == failed.end()) return exitCode;
    if (!*engineStarted && !Timed(Phase::kStartUp, [&] { return engine.Start(options); })) {
        for (auto& w : writers)
            if (w) w->Abandon();
        return ZOKOCR_EXIT_ENGINE;
    }
    *engineStarted = true;
    auto fail = [&](size_t i) {
        if (failed[i]) return;
        failed[i] = true;
        Message(writers[i]->Failure());
        writers[i]->Abandon();
        exitCode = std::max(exitCode, writers[i]->FailureCode());
    };
    bool progressStarted = false;
    const PageDone done = [&](const PageResult& page, BITMAPINFOHEADER* shown, int pageCount) {
        if (!progressStarted) progress.StartFile(ShownName(image), pageCount), progressStarted = true;
        progress.PageDone();
        PhaseScope output(Phase::kOutput);
        int code = ZOKOCR_EXIT_OK;
        for (size_t i = 0; i < writers.size(); ++i) {
            if (failed[i]) continue;
            const bool ok = (begun[i] || writers[i]->Begin({image, pageCount})) && writers[i]->Page({&page, shown});
            begun[i] = true;
            if (!ok) {
                fail(i);
                code = std::max(code, writers[i]->FailureCode());
            }
        }
        // Every output failed: reading on would only lose more time.
        return std::find(failed.begin(), failed.end(), false) == failed.end() ? code : ZOKOCR_EXIT_OK;
    };
    // The PDF is made from the page the front end holds: in this process.
    const bool pdf = std::any_of(plans.begin(), plans.end(),
                                 [](const OutputPlan& plan) { return plan.format == OutputFormat::kPdf; });
    const int jobs = options.page > 0 || pdf ? 1 : JobsFor(options);
    // On a terminal the progress line stands for the page lines.
    Options reading = options;
    if (progress.On()) reading.quiet = true;
    const FileReading file = jobs > 1 ? ReadFileInWorkers(reading, image, codes, done, &engine, jobs)
                                      : ReadFile(reading, image, codes, done, &engine);
    exitCode = std::max(exitCode, file.exitCode);
    {
        PhaseScope output(Phase::kOutput);
        for (size_t i = 0; i < writers.size(); ++i) {
            if (failed[i]) continue;
            if (!begun[i]) {
                writers[i]->Abandon();  // nothing read: the old output stays
                continue;
            }
            if (!writers[i]->End()) fail(i);
        }
    }
    return exitCode;
}

}  // namespace

int RunReading(const Options& options) {
    if (options.images.empty()) return ZOKOCR_EXIT_USAGE;
    IgnoreBrokenPipes();
    CodeText codes;
    if (!StartCodes(codes)) return ZOKOCR_EXIT_ENGINE;
    if (!options.outputDir.empty() && mkdir(options.outputDir.c_str(), 0777) != 0 && errno != EEXIST) {
        Message(options.outputDir + ": the output folder cannot be made: " + std::strerror(errno));
        return ZOKOCR_EXIT_UNREADABLE;
    }
    EngineSession engine;
    bool engineStarted = false;
    int exitCode = ZOKOCR_EXIT_OK;
    ProgressLine progress(options.quiet);
    for (const std::string& image : options.images) {
        Options one = options;
        if (!options.outputDir.empty()) one.outBase = OutputBaseIn(options.outputDir, image);
        const int code = ReadImage(one, image, codes, engine, &engineStarted, progress);
        exitCode = std::max(exitCode, code);
        if (code == ZOKOCR_EXIT_ENGINE) break;  // no later file can be read either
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
        const PageDone done = [&](const PageResult& page, BITMAPINFOHEADER*, int pageCount) {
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
            return static_cast<int>(ZOKOCR_EXIT_OK);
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
