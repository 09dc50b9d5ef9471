// Crash-safe file replacement (see safe_replace.h). The steps run in the
// order that keeps the old file valid until the rename: create the
// temporary file, write, set permissions, fsync, close, rename, fsync the
// folder. Any failure before the rename unlinks the temporary file.
#include "platform/basis/files/safe_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace basis {
namespace {

constexpr const char* kMkstempSuffix = "XXXXXX";
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kFallbackUmask = 022;

// Writes every byte, continuing after interrupted and short writes.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The process's umask, read without changing it (umask() can only be read
// by setting it, which would race with other threads creating files).
mode_t CurrentUmask() {
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return kFallbackUmask;
    char line[256];
    mode_t mask = kFallbackUmask;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "Umask:", 6) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
            break;
        }
    }
    std::fclose(status);
    return mask;
}

std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse this; the rename has happened regardless
    ::close(fd);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (!path.empty() && ::realpath(path.c_str(), resolved)) return resolved;
    return path;
}

ReplaceResult ReplaceFileContents(const std::string& path, const void* data, size_t size,
                                  const ReplaceOptions& options) {
    // A path ending in '/' names a folder, never a file to replace.
    if (path.empty() || path.back() == '/' || (!data && size > 0)) return ReplaceResult::kNotWritten;
    const std::string target = ResolvedPath(path);
    const std::string base = BaseNameOf(target);
    if (base.empty()) return ReplaceResult::kNotWritten;
    const std::string folder = FolderOf(target);
    const std::string prefix = options.temporaryPrefix.empty() ? "." + base + "." : options.temporaryPrefix;
    std::string temporary = folder + "/" + prefix + kMkstempSuffix;

    // The new file takes the permissions of the file it replaces; mkstemp
    // creates it 0600, so they are always set explicitly.
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                            ? (old.st_mode & kPermissionBits)
                            : (options.newFileMode & kPermissionBits & ~CurrentUmask());

    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return ReplaceResult::kNotWritten;
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size);
    ok = ok && ::fchmod(fd, mode) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return ReplaceResult::kNotWritten;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return ReplaceResult::kNotRenamed;
    }
    SyncFolder(folder);
    return ReplaceResult::kDone;
}

}  // namespace basis
