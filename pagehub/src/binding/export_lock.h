// The one process-wide lock of the front end's exports. The engine is one
// per process and its page state is process-wide, so every export holds
// this lock for its whole call: calls from several host threads run one
// after another. It is recursive (exports call each other, and the
// engine's callbacks run inside an export). The guarded exports take it in
// RunGuarded (guard.h), before the guard frame, so that the guard's jump
// back after a caught crash lands inside the locked scope; the frame also
// keeps the depth the thread held at its entry and releases every level
// taken after it (a crash inside a nested export skips that export's own
// release). The other exports take it with an ExportLock at their start.
#pragma once
#include <mutex>

// Holds the lock for its lifetime.
class ExportLock {
public:
    ExportLock();
    ~ExportLock();
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;
};

// The number of levels the calling thread holds (0 when it holds none).
int ExportLockDepth();
// Releases the levels the calling thread took above `depth`: called after a
// guard's jump, with the depth taken at the frame's entry.
void ReleaseExportLockTo(int depth);
