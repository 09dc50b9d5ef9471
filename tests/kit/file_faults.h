// Faults for the savers' tests: a file-size limit that cuts every write
// short at a chosen byte (as a full disk would), a process without free
// file descriptors and a folder where no file can be made (no temporary
// file can be created, even by root), and the listing and permissions of
// what a save left behind.
#pragma once
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace testkit {

// While alive, files can grow to at most limitBytes; SIGXFSZ is ignored, so
// the write that would pass the limit fails (EFBIG) instead of killing the
// process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long limitBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

// While alive, every file descriptor is taken, so no file can be opened.
class NoFreeDescriptors {
public:
    NoFreeDescriptors();
    ~NoFreeDescriptors();
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

// While alive, no entry can be made in the folder: chmod 0555 for an
// ordinary user; for root, whom permissions do not stop, the folder is
// made immutable (FS_IMMUTABLE_FL). active() is false when neither took
// effect (checked by trying to create a file), and the test should skip.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::string& folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    bool active() const { return active_; }

private:
    std::string folder_;
    int savedMode_ = -1;   // permissions to restore after chmod
    int savedFlags_ = -1;  // inode flags to restore after the immutable flag
    bool active_ = false;
};

// Names in a folder other than "." and "..", sorted.
std::vector<std::string> FolderEntries(const std::string& folder);
// Permission bits of the file (after following links); 07777 masks; -1 when missing.
int PermissionsOf(const std::string& path);

}  // namespace testkit
