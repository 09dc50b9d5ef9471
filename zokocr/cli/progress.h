// Progress on a terminal: when standard error is a terminal and --quiet is
// not given, one line rewritten in place with the pages done of the total,
// pages a second and the time left, instead of one line per page. A
// message in between clears the line, goes out whole, and the line is
// drawn again after it.
#pragma once
#include <chrono>
#include <string>

class ProgressLine {
public:
    // On when standard error is a terminal and `quiet` is false.
    explicit ProgressLine(bool quiet);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool On() const { return on_; }
    // A file of `pages` pages begins.
    void StartFile(const std::string& shown, int pages);
    // One more page of it is done.
    void PageDone();

private:
    void Draw();
    void Clear();

    bool on_ = false;
    std::string file_;
    int pages_ = 0;
    int done_ = 0;
    std::chrono::steady_clock::time_point start_;
};
