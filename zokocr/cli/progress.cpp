// The progress line (see progress.h): carriage return and erase-to-end
// before each drawing; the message hook of messages.h clears it around a
// message.
#include "zokocr/cli/progress.h"

#include <unistd.h>

#include <cstdio>

#include "zokocr/cli/messages.h"

namespace {
// Keeps one status line on standard error, rebuilt in full from the page counts and the file's
// start time at each drawing. While the object lives and is on, a message hook bound to it clears
// the line, prints the message and draws again. When off, no hook is set and the public calls do
// nothing.
constexpr const char* kClearLine = "\r\033[K";
}

ProgressLine::ProgressLine(bool quiet) : on_(!quiet && isatty(STDERR_FILENO)) {
    if (!on_) return;
    SetMessageHook([this](const std::string& text) {
        Clear();
        std::fprintf(stderr, "zokocr: %s\n", text.c_str());
        Draw();
    });
}

ProgressLine::~ProgressLine() {
    if (!on_) return;
    // The hook captured this, so it must go before the object does.
    SetMessageHook(nullptr);
    if (pages_ > 0) std::fputs("\n", stderr);
    std::fflush(stderr);
}

void ProgressLine::StartFile(const std::string& shown, int pages) {
    if (!on_) return;
    if (pages_ > 0) std::fputs("\n", stderr);
    file_ = shown;
    // At least 1, because a positive pages_ also marks that a line is on screen.
    pages_ = pages > 0 ? pages : 1;
    done_ = 0;
    start_ = std::chrono::steady_clock::now();
    Draw();
}

void ProgressLine::PageDone() {
    if (!on_) return;
    ++done_;
    Draw();
}

void ProgressLine::Clear() {
    std::fputs(kClearLine, stderr);
}

void ProgressLine::Draw() {
    if (pages_ <= 0) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string line = std::string(kClearLine) + "zokocr: " + file_ + ": " + std::to_string(done_) + " of " +
                       std::to_string(pages_) + " pages";
    // Guards both divisions: 10 of 40 pages in 5 s give 2.00 pages/s and 30 / 2 = 15 s left.
    if (done_ > 0 && seconds > 0) {
        const double rate = done_ / seconds;
        char figures[96];
        std::snprintf(figures, sizeof figures, ", %.2f pages/s, %.0f s left", rate, (pages_ - done_) / rate);
        line += figures;
    }
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}
