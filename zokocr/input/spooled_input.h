// IMAGE as a stream: "-" (standard input) or a pipe (a shell's <(...)).
// Every reader needs a file it can seek in and open again (TIFF pages are
// loaded one by one, a PDF is read from its end), so the stream is copied
// once into a temporary file, which goes when the object does. A regular
// file is read where it lies.
#pragma once
#include <string>

class SpooledInput {
public:
    SpooledInput() = default;
    ~SpooledInput();
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;

    // Takes IMAGE `image`: "-" or a pipe is copied into a temporary file
    // (TMPDIR, else /tmp); anything else stays as it is. False with the
    // reason when the stream cannot be copied (a terminal, a full disk, more
    // than kMaxSpoolBytes).
    bool Take(const std::string& image, std::string* reason);
    // The file to read.
    const std::string& Path() const { return path_; }

    static constexpr long long kMaxSpoolBytes = 4LL << 30;  // 4 GiB

private:
    std::string path_;
    std::string temporary_;  // the copy, removed at the end; empty when none
};

// How messages name IMAGE: "standard input" for "-".
std::string ShownName(const std::string& image);
