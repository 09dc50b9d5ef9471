// The pages of one file in turn. The first page loaded tells the page count
// (a TIFF reports it with page 1); every page, or only --page, is then read
// with its own load, and the front end's page ends before the DIB is freed.
// Between the load and the page's start the engine is asked to hold the
// page's size, which may start it again with a larger paper kind.
// A page is turned upright first (--orient), then straightened, then
// cleaned, then read.
#include "zokocr/reading/file_reading.h"

#include <malloc.h>

#include <algorithm>
#include <utility>

#include "zokocr/session/engine_session.h"
#include "zokocr/cli/exit_codes.h"
#include "zokocr/cli/messages.h"
#include "zokocr/session/page_cleaning.h"
#include "zokocr/reading/page_reading.h"
#include "zokocr/reading/page_resolution.h"
#include "zokocr/session/page_straightening.h"
#include "zokocr/session/stroke_repair.h"
#include "zokocr/cli/phase_times.h"
#include "zokocr/input/page_source.h"
#include "zokocr/input/spooled_input.h"

namespace {
constexpr int kIndexClockwise = 1;

// The page's blocks are freed by now; the C library keeps freed heap for
// later use, and scattered between the pages' large blocks it adds up over
// a long file: given back here, the peak of a 200-page file stays within a
// few MiB of one page's (docs/benches.md, memory_bench).
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
constexpr int kIndexCounterClockwise = 3;

// --orient: finds the reading orientation of the page that has just
// started and, when the page is turned, starts the page again on the
// upright DIB (returned, freed by the caller once the page has ended), with
// the resolutions exchanged for a quarter turn. A failed search is one
// warning, and the page is read as it is.
BITMAPINFOHEADER* TurnUpright(const std::string& where, const LoadedPage& loaded, PageResult* page) {
    int xdpi = loaded.xdpi, ydpi = loaded.ydpi;
    int index = -1;
    BITMAPINFOHEADER* upright = nullptr;
    const int status = ZOKColor_RotateImageAuto(&index, 1, nullptr, &upright);
    if (status != 0) {
        Message(where + ": the orientation was not found (status " + std::to_string(status) +
                "); the page is read as it is");
        ZOKFreeImage(upright);
        return nullptr;
    }
    if (index < kIndexClockwise || upright == nullptr) {
        ZOKFreeImage(upright);  // upright already, or undecided: a copy that is not needed
        return nullptr;
    }
    if (index == kIndexClockwise || index == kIndexCounterClockwise) std::swap(xdpi, ydpi);
    if (ZOKSetOriginalImage(upright, xdpi, ydpi) != 0) {
        ZOKSetOriginalImage(loaded.dib, loaded.xdpi, loaded.ydpi);
        ZOKFreeImage(upright);
        return nullptr;
    }
    page->width = upright->biWidth;
    page->height = upright->biHeight;
    page->xdpi = xdpi;
    page->ydpi = ydpi;
    return upright;
}

// One loaded page through the front end, handed to `done` before the page
// ends; the exit code of the page.
int ReadLoadedPage(const Options& options, const std::string& where, LoadedPage* loaded, int number, CodeText& codes,
                   ResolutionSource source, const PageDone& done, FileReading* file) {
    PageResult page;
    page.page = number;
    page.dpiSource = source;
    page.fileXdpi = loaded->fileXdpi;
    page.fileYdpi = loaded->fileYdpi;
    page.pdf = loaded->pdf;
    if (page.pdf.placed) page.pdf.source = loaded->source;
    page.pdf.addText = page.pdf.placed && (!page.pdf.hasText || options.forceOcr);
    if (page.pdf.placed && page.pdf.hasText && !options.forceOcr && !options.quiet && WritesPdf(options))
        Message(where + ": the page has text already; the searchable PDF keeps it without ours (--force-ocr adds it)");
    page.width = loaded->dib->biWidth;
    page.height = loaded->dib->biHeight < 0 ? -loaded->dib->biHeight : loaded->dib->biHeight;
    page.xdpi = loaded->xdpi;
    page.ydpi = loaded->ydpi;
    const int status =
        Timed(Phase::kLoad, [&] { return ZOKSetOriginalImage(loaded->dib, loaded->xdpi, loaded->ydpi); });
    if (status != 0) {
        Message(where + ": the front end refuses the page (status " + std::to_string(status) + ")");
        return ZOKOCR_EXIT_UNREADABLE;
    }
    BITMAPINFOHEADER* turned = nullptr;
    BITMAPINFOHEADER* straight = nullptr;
    BITMAPINFOHEADER* repaired = nullptr;  // from ZOKMemAlloc
    PageCleaning cleaning;
    {
        PhaseScope preparing(Phase::kPreparation);
        turned = options.orient ? TurnUpright(where, *loaded, &page) : nullptr;
        // The skew is measured on the cleaned page; a page turned straight
        // is a new page, cleaned again.
        cleaning = CleanPage(where, page.width, page.height, page.xdpi, options.clean);
        straight = options.deskew ? StraightenPage(where, turned ? turned : loaded->dib, page.xdpi, page.ydpi, &page)
                                  : nullptr;
        if (straight != nullptr) cleaning = CleanPage(where, page.width, page.height, page.xdpi, options.clean);
        if (options.clean) repaired = RepairBrokenStrokes(where, page.xdpi, page.xdpi, page.ydpi, options.quiet);
        if (!options.quiet)
            for (const std::string& note : cleaning.notes) Message(note);
    }
    page.readable = cleaning.readable;
    page.speckled = cleaning.speckled;
    const PageOutcome outcome = ReadPage(options, where, codes, &page);
    // The outputs come after the reading and before the page ends: the
    // PDF's pre-processing paints the text out of the page bitmap.
    int outputCode = ZOKOCR_EXIT_OK;
    if (done) {
        BITMAPINFOHEADER* shown = straight ? straight : turned ? turned : loaded->dib;
        outputCode = done(page, shown, loaded->pageCount);
        ++file->pagesRead;
        if (outputCode != ZOKOCR_EXIT_OK) file->stop = true;
    }
    ZOKSetOriginalImage(nullptr, 0, 0);
    ZOKMemFree(repaired);
    ZOKFreeImage(straight);
    ZOKFreeImage(turned);
    if (outcome == PageOutcome::kEngineNotBound) file->stop = true;
    return std::max(outcome == PageOutcome::kRead ? static_cast<int>(ZOKOCR_EXIT_OK) : ZOKOCR_EXIT_RECOGNITION,
                    outputCode);
}

// Sets the resolution the page is read at: --dpi, the file's, or the
// estimate from a trial reading at the provisional resolution (its
// messages muted, nothing written), said on standard error.
ResolutionSource ResolvePage(const Options& options, const std::string& where, LoadedPage* loaded, int number,
                             CodeText& codes) {
    const ResolutionSource source = ChooseResolution(options.dpi, loaded->fileXdpi, loaded->fileYdpi);
    if (source == ResolutionSource::kOption) loaded->xdpi = loaded->ydpi = options.dpi;
    if (source != ResolutionSource::kEstimate) return source;
    loaded->xdpi = loaded->ydpi = kProvisionalDpi;
    int estimate = 0;
    {
        MutedMessages muted;
        FileReading scratch;
        const PageDone measure = [&](const PageResult& page, BITMAPINFOHEADER*, int) {
            estimate = EstimateDpi(page);
            return static_cast<int>(ZOKOCR_EXIT_OK);
        };
        ReadLoadedPage(options, where, loaded, number, codes, source, measure, &scratch);
    }
    if (estimate > 0) loaded->xdpi = loaded->ydpi = estimate;
    Message(where + ": " + EstimateMessage(loaded->fileXdpi, loaded->fileYdpi, loaded->xdpi, estimate > 0));
    return source;
}

}  // namespace

FileReading ReadFile(const Options& options, const std::string& image, CodeText& codes, const PageDone& done,
                     EngineSession* engine, const FilePart* part) {
    FileReading file;
    const std::string shown = ShownName(image);
    SpooledInput input;
    std::string reason;
    if (!input.Take(part ? part->path : image, &reason)) {
        Message(shown + ": cannot be read: " + reason);
        file.exitCode = ZOKOCR_EXIT_UNREADABLE;
        return file;
    }
    const std::string& path = input.Path();
    const int first = part ? part->first : options.page > 0 ? options.page : 1;
    LoadedPage loaded;
    bool firstFailed = !Timed(Phase::kLoad, [&] { return LoadPage(path, first, options.dpi, &loaded, &reason); });
    // A document whose first page fails (a blank or broken PDF page) has
    // its other pages read.
    if (firstFailed && (part || options.page == 0) && loaded.pageCount > 1) {
        Message(shown + ": page " + std::to_string(first) + " of " + std::to_string(loaded.pageCount) +
                " cannot be read: " + reason);
        file.exitCode = ZOKOCR_EXIT_UNREADABLE;
    } else if (firstFailed) {
        // A page past the end is told apart by the count that page 1 gives.
        LoadedPage one;
        std::string firstReason;
        const bool pastEnd = first > 1 && LoadPage(path, 1, options.dpi, &one, &firstReason) && one.pageCount < first;
        if (pastEnd)
            reason = "no page " + std::to_string(first) + " (the file has " + std::to_string(one.pageCount) + ")";
        FreePage(&one);
        Message(shown + ": cannot be read: " + reason);
        file.exitCode = ZOKOCR_EXIT_UNREADABLE;
        return file;
    }
    file.pageCount = loaded.pageCount;
    if (options.page > loaded.pageCount) {
        Message(shown + ": cannot be read: no page " + std::to_string(options.page) + " (the file has " +
                std::to_string(loaded.pageCount) + ")");
        FreePage(&loaded);
        file.exitCode = ZOKOCR_EXIT_UNREADABLE;
        return file;
    }
    const int last = part ? std::min(part->last, loaded.pageCount) : options.page > 0 ? options.page : loaded.pageCount;
    for (int number = first; number <= last && !file.stop; ++number) {
        if (number == first && firstFailed) continue;
        if (number != first &&
            !Timed(Phase::kLoad, [&] { return LoadPage(path, number, options.dpi, &loaded, &reason); })) {
            Message(shown + ": page " + std::to_string(number) + " of " + std::to_string(file.pageCount) +
                    " cannot be read: " + reason);
            file.exitCode = std::max(file.exitCode, static_cast<int>(ZOKOCR_EXIT_UNREADABLE));
            continue;
        }
        const std::string where =
            loaded.pageCount > 1 ? shown + ": page " + std::to_string(number) + " of " + std::to_string(loaded.pageCount)
                                 : shown;
        if (loaded.pageCount > 1 && !options.quiet) Message(where + (loaded.how.empty() ? "" : " (" + loaded.how + ")"));
        const int height = loaded.dib->biHeight < 0 ? -loaded.dib->biHeight : loaded.dib->biHeight;
        if (engine && !Timed(Phase::kStartUp, [&] { return engine->HoldPage(loaded.dib->biWidth, height); })) {
            FreePage(&loaded);
            file.exitCode = std::max(file.exitCode, static_cast<int>(ZOKOCR_EXIT_ENGINE));
            file.stop = true;
            break;
        }
        if (!loaded.damage.empty())
            Message(where + ": " + loaded.damage + ": the text of the part that could be read is written");
        const ResolutionSource source = ResolvePage(options, where, &loaded, number, codes);
        int code = ReadLoadedPage(options, where, &loaded, number, codes, source, done, &file);
        if (!loaded.damage.empty()) code = std::max(code, static_cast<int>(ZOKOCR_EXIT_UNREADABLE));
        Timed(Phase::kLoad, [&] { FreePage(&loaded); });
        ReturnFreedMemory();
        file.exitCode = std::max(file.exitCode, code);
        EndPhasePage(shown, number);
    }
    return file;
}
