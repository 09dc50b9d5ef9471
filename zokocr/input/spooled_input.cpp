// Copies a stream into a temporary file with read and write, retrying
// interrupted calls, and removes the copy at the end.
#include "zokocr/input/spooled_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Bytes asked for per read, 65,536; a pipe may hand over fewer at a time, so the copy loop goes by
// the count each read returns.
constexpr size_t kChunkBytes = 1 << 16;

// stat follows links, so a link that leads to a pipe counts as a stream. A path that stat cannot
// look up is no stream: Take then accepts it unchanged, and a missing file shows up only when a
// reader opens it.
bool IsStream(const std::string& image) {
    if (image == "-") return true;
    struct stat kind {};
    return stat(image.c_str(), &kind) == 0 && (S_ISFIFO(kind.st_mode) || S_ISSOCK(kind.st_mode));
}

// Writes all bytes; false on an error.
bool WriteAll(int fd, const char* bytes, size_t count) {
    // write may take only part of the buffer, so the pointer and the count move on by what was
    // taken until nothing is left.
    while (count > 0) {
        const ssize_t wrote = write(fd, bytes, count);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes += wrote;
        count -= static_cast<size_t>(wrote);
    }
    return true;
}
}  // namespace

std::string ShownName(const std::string& image) { return image == "-" ? "standard input" : image; }

bool SpooledInput::Take(const std::string& image, std::string* reason) {
    if (!reason) return false;
    path_ = image;
    if (!IsStream(image)) return true;
    const bool standard = image == "-";
    // Without this check the read below would wait for someone to type the image.
    if (standard && isatty(STDIN_FILENO)) {
        *reason = "standard input is a terminal: give a file, or send one through a pipe";
        return false;
    }
    const int in = standard ? STDIN_FILENO : open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/zokocr-input-XXXXXX";
    // mkstemp writes the chosen name over the six X in place, so it needs a writable buffer with a
    // closing zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int out = mkstemp(name.data());
    if (out < 0) {
        *reason = std::string("no temporary file for the input (") + std::strerror(errno) + ")";
        if (!standard) close(in);
        return false;
    }
    // Set before the first byte is copied, so that the destructor removes the file even when the
    // copy fails halfway.
    temporary_ = name.data();
    std::vector<char> chunk(kChunkBytes);
    long long total = 0;
    bool ok = true;
    for (;;) {
        const ssize_t got = read(in, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *reason = std::string("the input cannot be read (") + std::strerror(errno) + ")";
            ok = false;
            break;
        }
        if (got == 0) break;
        total += got;
        // Checked before the chunk is written, so the copy never grows past the limit; a stream of
        // exactly 4 GiB still passes.
        if (total > kMaxSpoolBytes) {
            *reason = "the input is larger than " + std::to_string(kMaxSpoolBytes >> 30) + " GiB";
            ok = false;
            break;
        }
        if (!WriteAll(out, chunk.data(), static_cast<size_t>(got))) {
            *reason = std::string("the input cannot be copied to ") + temporary_ + " (" + std::strerror(errno) + ")";
            ok = false;
            break;
        }
    }
    // close can report a write error that came late. It runs whatever happened before, but its
    // reason is kept only when no earlier one is set.
    if (close(out) != 0 && ok) {
        *reason = std::string("the input cannot be copied (") + std::strerror(errno) + ")";
        ok = false;
    }
    // Standard input was not opened here, so it stays open.
    if (!standard) close(in);
    // Path() names the copy only once it is complete; after a failure it still gives the name
    // passed in.
    if (ok) path_ = temporary_;
    return ok;
}

SpooledInput::~SpooledInput() {
    if (!temporary_.empty()) unlink(temporary_.c_str());
}
