// The front end's process-wide recursive lock (export_lock.h): one
// recursive mutex, and the calling thread's count of the levels it holds,
// so that a guard's jump can release exactly the levels taken inside the
// frame it lands in.
#include "pagehub/src/binding/export_lock.h"

namespace {

std::recursive_mutex& Mutex() {
    // Never destroyed: exports may run while other static objects are
    // destroyed at exit.
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

thread_local int t_depth = 0;

}  // namespace

ExportLock::ExportLock() {
    Mutex().lock();
    ++t_depth;
}

ExportLock::~ExportLock() {
    --t_depth;
    Mutex().unlock();
}

int ExportLockDepth() { return t_depth; }

void ReleaseExportLockTo(int depth) {
    if (depth < 0) depth = 0;
    while (t_depth > depth) {
        --t_depth;
        Mutex().unlock();
    }
}
