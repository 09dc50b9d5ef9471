// The two sinks of output_sink.h. The temporary file is made with mkstemp
// as ".NAME.XXXXXX" in the target's folder; its mode becomes the old
// target's, or 0666 less the umask for a new file, as a plain create gives.
// Writes retry on EINTR and go on after a short write.
#include "zokocr/output/output_sink.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr mode_t kCreateMode = 0666;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

class FileSink : public OutputSink {
public:
    explicit FileSink(std::string path) : path_(std::move(path)) {}
    ~FileSink() override { Abandon(); }

    bool Open(std::string* error) {
        temporary_ = FolderOf(path_) + "/." + BaseNameOf(path_) + ".XXXXXX";
        fd_ = mkstemp(temporary_.data());
        if (fd_ < 0) {
            *error = path_ + ": cannot be written: " + std::strerror(errno);
            temporary_.clear();
            return false;
        }
        struct stat old {};
        const mode_t mode = stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777) : (kCreateMode & ~CurrentUmask());
        fchmod(fd_, mode);
        return true;
    }

    bool Write(std::string_view bytes) override {
        if (!failure_.empty() || fd_ < 0) return false;
        return WriteWhole(fd_, bytes) || Fail(std::strerror(errno));
    }

    bool Commit() override {
        if (!failure_.empty() || fd_ < 0) return false;
        if (fsync(fd_) != 0) return Fail(std::strerror(errno));
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) return Fail(std::strerror(errno));
        if (rename(temporary_.c_str(), path_.c_str()) != 0) return Fail(std::strerror(errno));
        temporary_.clear();
        // The rename itself reaches the disk with the folder.
        const int folder = open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
        return true;
    }

    void Abandon() override {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        if (!temporary_.empty()) unlink(temporary_.c_str());
        temporary_.clear();
    }

    const std::string& Name() const override { return path_; }

private:
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
};

class StandardOutputSink : public OutputSink {
public:
    bool Write(std::string_view bytes) override {
        if (!failure_.empty()) return false;
        return WriteWhole(STDOUT_FILENO, bytes) || Fail(std::strerror(errno));
    }
    bool Commit() override {
        if (!failure_.empty()) return false;
        // A regular file or a disk device behind standard output is flushed
        // to the disk; a pipe or terminal has nothing to sync (EINVAL).
        if (fsync(STDOUT_FILENO) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
            return Fail(std::strerror(errno));
        return true;
    }
    void Abandon() override {}
    const std::string& Name() const override { return name_; }

private:
    std::string name_ = "standard output";
};

}  // namespace

bool OutputSink::Fail(const std::string& reason) {
    if (failure_.empty()) failure_ = Name() + ": cannot be written: " + reason;
    return false;
}

std::unique_ptr<OutputSink> OpenOutput(const std::string& path, std::string* error) {
    if (!error) return nullptr;
    if (path.empty()) return std::make_unique<StandardOutputSink>();
    auto sink = std::make_unique<FileSink>(path);
    if (!sink->Open(error)) return nullptr;
    return sink;
}

void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }
