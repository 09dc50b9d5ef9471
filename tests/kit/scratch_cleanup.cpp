// The directories are kept in a list with the id of the process that made
// them; one exit handler, registered with the first, removes them.
#include "tests/kit/scratch_cleanup.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace testkit {
namespace {

struct ScratchList {
    std::mutex lock;
    std::vector<std::string> dirs;
    pid_t owner = 0;
};

ScratchList& List() {
    static ScratchList* list = new ScratchList;  // outlives the static destructors
    return *list;
}

bool KeepScratch() {
    const char* keep = std::getenv("ZOK_KEEP_SCRATCH");
    return keep && *keep && *keep != '0';
}

void RemoveAll() {
    ScratchList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    if (list.owner != getpid() || KeepScratch()) return;
    for (const std::string& dir : list.dirs) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    list.dirs.clear();
}

}  // namespace

void RemoveAtExit(const std::string& dir) {
    if (dir.empty()) return;
    ScratchList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    if (list.owner == 0) {
        list.owner = getpid();
        std::atexit(RemoveAll);
    }
    list.dirs.push_back(dir);
}

}  // namespace testkit
