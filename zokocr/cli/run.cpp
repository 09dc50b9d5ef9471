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

// True when IMAGE is a file (not standard input) that starts as a PDF does.
bool IsPdfFile(const std::string& image) {
    if (image == "-") return false;
    std::ifstream in(image, std::ios::binary);
    char head[5] = {};
    return in.read(head, sizeof head) && std::string(head, sizeof head) == "%PDF-";
}

// One IMAGE's outputs: opened before its first page, fed page by page,
// finished after its last.
class ImageRun {
public:
    ImageRun(const Options& options, const std::string& image, ProgressLine& progress)
        : options_(options), image_(image), progress_(progress), plans_(PlannedOutputs(options)) {}

    // Opens the outputs; false (with the exit code) when none can be written.
    bool Open() {
        for (const OutputPlan& plan : plans_)
            if (!plan.path.empty() && SameFile(plan.path, image_)) {
                Message(plan.path + ": is the input file " + image_ + ": not overwritten");
                exitCode_ = ZOKOCR_EXIT_USAGE;
                return false;
            }
        writers_ = OpenWriters(plans_);
        failed_.assign(writers_.size(), false);
        begun_.assign(writers_.size(), false);
        for (size_t i = 0; i < writers_.size(); ++i)
            if (!writers_[i]) failed_[i] = true, exitCode_ = ZOKOCR_EXIT_UNREADABLE;
        return std::find(failed_.begin(), failed_.end(), false) != failed_.end();
    }

    void Abandon() {
        for (auto& w : writers_)
            if (w) w->Abandon();
    }

    bool WritesPdf() const {
        return std::any_of(plans_.begin(), plans_.end(),
                           [](const OutputPlan& plan) { return plan.format == OutputFormat::kPdf; });
    }

    PageDone Done() {
        return [this](const PageResult& page, BITMAPINFOHEADER* shown, int pageCount) {
            if (!progressStarted_) progress_.StartFile(ShownName(image_), pageCount), progressStarted_ = true;
            progress_.PageDone();
            PhaseScope output(Phase::kOutput);
            int code = ZOKOCR_EXIT_OK;
            for (size_t i = 0; i < writers_.size(); ++i) {
                if (failed_[i]) continue;
                const bool ok =
                    (begun_[i] || writers_[i]->Begin({image_, pageCount})) && writers_[i]->Page({&page, shown});
                begun_[i] = true;
                if (!ok) {
                    Fail(i);
                    code = std::max(code, writers_[i]->FailureCode());
                }
            }
            // Every output failed: reading on would only lose more time.
            return std::find(failed_.begin(), failed_.end(), false) == failed_.end() ? code : ZOKOCR_EXIT_OK;
        };
    }

    // Puts the outputs in place after the file's reading; its exit code.
    int Finish(const FileReading& file) {
        exitCode_ = std::max(exitCode_, file.exitCode);
        PhaseScope output(Phase::kOutput);
        for (size_t i = 0; i < writers_.size(); ++i) {
            if (failed_[i]) continue;
            if (!begun_[i]) {
                writers_[i]->Abandon();  // nothing read: the old output stays
                continue;
            }
            if (!writers_[i]->End()) Fail(i);
        }
        return exitCode_;
    }

    int ExitCode() const { return exitCode_; }

private:
    void Fail(size_t i) {
        if (failed_[i]) return;
        failed_[i] = true;
        Message(writers_[i]->Failure());
        writers_[i]->Abandon();
        exitCode_ = std::max(exitCode_, writers_[i]->FailureCode());
    }

    const Options& options_;
    std::string image_;
    ProgressLine& progress_;
    std::vector<OutputPlan> plans_;
    std::vector<std::unique_ptr<PageWriter>> writers_;
    std::vector<bool> failed_, begun_;
    bool progressStarted_ = false;
    int exitCode_ = ZOKOCR_EXIT_OK;
};

// One IMAGE into its outputs; the engine is started on the first IMAGE that
// has an output to write.
int ReadImage(const Options& options, const std::string& image, CodeText& codes, EngineSession& engine,
              bool* engineStarted, ProgressLine& progress) {
    ImageRun run(options, image, progress);
    if (!run.Open()) return run.ExitCode();
    if (!*engineStarted && !Timed(Phase::kStartUp, [&] { return engine.Start(options); })) {
        run.Abandon();
        return ZOKOCR_EXIT_ENGINE;
    }
    *engineStarted = true;
    // The compact PDF is made from the page the front end holds: in this
    // process; the searchable PDF of a PDF input needs only the records.
    const int jobs = options.page > 0 || (run.WritesPdf() && !IsPdfFile(image)) ? 1 : JobsFor(options);
    // On a terminal the progress line stands for the page lines.
    Options reading = options;
    if (progress.On()) reading.quiet = true;
    const FileReading file = jobs > 1 ? ReadFileInWorkers(reading, image, codes, run.Done(), &engine, jobs)
                                      : ReadFile(reading, image, codes, run.Done(), &engine);
    return run.Finish(file);
}

// Several IMAGEs, their pages all in one set of workers; the exit code of the worst.
int ReadImagesInWorkers(const Options& options, CodeText& codes, EngineSession& engine, ProgressLine& progress,
                        int jobs) {
    if (!Timed(Phase::kStartUp, [&] { return engine.Start(options); })) return ZOKOCR_EXIT_ENGINE;
    std::vector<Options> each(options.images.size(), options);
    std::vector<std::unique_ptr<ImageRun>> runs(options.images.size());
    int exitCode = ZOKOCR_EXIT_OK;
    Options reading = options;
    if (progress.On()) reading.quiet = true;
    ReadFilesInWorkers(
        reading, options.images, codes, &engine, jobs,
        [&](size_t f) -> PageDone {
            each[f].outBase = OutputBaseIn(options.outputDir, options.images[f]);
            runs[f] = std::make_unique<ImageRun>(each[f], options.images[f], progress);
            if (runs[f]->Open()) return runs[f]->Done();
            exitCode = std::max(exitCode, runs[f]->ExitCode());
            runs[f].reset();
            return PageDone();
        },
        [&](size_t f, const FileReading& file) {
            if (!runs[f]) return;
            exitCode = std::max(exitCode, runs[f]->Finish(file));
            runs[f].reset();
        });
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
    // Many files (--output-dir) and no PDF: their pages share the workers.
    const int jobs = JobsFor(options);
    if (options.images.size() > 1 && !options.outputDir.empty() && jobs > 1 && options.page == 0 &&
        !WritesPdf(options)) {
        exitCode = ReadImagesInWorkers(options, codes, engine, progress, jobs);
        PrintPhaseTotals();
        return exitCode;
    }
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
