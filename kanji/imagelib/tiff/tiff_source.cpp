// File and memory byte sources of the TIFF reader.
#include "kanji/imagelib/tiff/tiff_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Gives the TIFF reader byte access to a file descriptor or a memory block, with bounds checks
// written so that offset + n is never formed and cannot wrap. On a file, Open must succeed before
// ReadAt, and later reads are held to the size it stored. The object owns its descriptor and
// closes it here.
FileTiffSource::~FileTiffSource() {
    if (fd_ >= 0) close(fd_);
}

bool FileTiffSource::Open(const char* path) {
    if (!path || fd_ >= 0) return false;
    fd_ = open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd_);
        fd_ = -1;
        return false;
    }
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

bool FileTiffSource::ReadAt(uint64_t offset, void* dst, size_t n) {
    if (fd_ < 0 || offset > size_ || n > size_ - offset) return false;
    auto* out = static_cast<uint8_t*>(dst);
    while (n > 0) {
        const ssize_t got = pread(fd_, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // pread returns 0 at end of file, so a file that shrank after Open fails here instead of
        // looping.
        if (got <= 0) return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool MemoryTiffSource::ReadAt(uint64_t offset, void* dst, size_t n) {
    if (offset > size_ || n > size_ - offset) return false;
    if (n) std::memcpy(dst, data_ + offset, n);
    return true;
}
