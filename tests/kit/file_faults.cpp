// File faults for the savers' tests (see file_faults.h). The descriptor
// table is filled up to a low soft limit, so filling it stays quick.
#include "tests/kit/file_faults.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace testkit {
namespace {
constexpr rlim_t kLowDescriptorLimit = 64;

// True when a file can still be created in the folder (it is removed again).
bool CanCreateIn(const std::string& folder) {
    const std::string probe = folder + "/.probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Reads or changes the inode flags of the folder; false when the file
// system does not support them.
bool FolderFlags(const std::string& folder, unsigned long request, int* flags) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::ioctl(fd, request, flags) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

UnwritableFolder::UnwritableFolder(const std::string& folder) : folder_(folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return;
    if (::geteuid() != 0) {
        savedMode_ = static_cast<int>(st.st_mode & 07777);
        ::chmod(folder.c_str(), 0555);
    } else {
        int flags = 0;
        if (FolderFlags(folder, FS_IOC_GETFLAGS, &flags)) {
            int immutable = flags | FS_IMMUTABLE_FL;
            if (FolderFlags(folder, FS_IOC_SETFLAGS, &immutable)) savedFlags_ = flags;
        }
    }
    active_ = !CanCreateIn(folder);
}

UnwritableFolder::~UnwritableFolder() {
    if (savedFlags_ >= 0) FolderFlags(folder_, FS_IOC_SETFLAGS, &savedFlags_);
    if (savedMode_ >= 0) ::chmod(folder_.c_str(), static_cast<mode_t>(savedMode_));
}

FileSizeLimit::FileSizeLimit(long limitBytes) {
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = static_cast<rlim_t>(limitBytes < 0 ? 0 : limitBytes);
    setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}

NoFreeDescriptors::NoFreeDescriptors() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit low = saved_;
    low.rlim_cur = std::min(saved_.rlim_cur, kLowDescriptorLimit);
    setrlimit(RLIMIT_NOFILE, &low);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
}

NoFreeDescriptors::~NoFreeDescriptors() {
    for (int fd : taken_) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int PermissionsOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

}  // namespace testkit
