// The process-wide allocator: a thin layer over malloc that reports its
// events to the allocation observer of a test program, when one is linked
// in (allocation_events.h); without one it is malloc and free alone.
#include "platform/basis/process/memory.h"

#include <cstdlib>

#include "platform/basis/process/allocation_events.h"

namespace {
int Report(ZokAllocationEvent event) { return ZokTestAllocationEvent ? ZokTestAllocationEvent(event) : 0; }

bool ShouldFail() { return Report(kZokAllocationRequest) != 0; }
}  // namespace

ZOK_API void* ZOK2MemAlloc(size_t bytes) {
    if (ShouldFail()) return nullptr;
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block) Report(kZokBlockTaken);
    return block;
}

ZOK_API void* ZOK2MemCalloc(size_t count, size_t size) {
    if (ShouldFail()) return nullptr;
    if (count == 0 || size == 0) count = size = 1;
    void* block = std::calloc(count, size);
    if (block) Report(kZokBlockTaken);
    return block;
}

ZOK_API void* ZOK2MemReAlloc(void* block, size_t bytes) {
    if (ShouldFail()) return nullptr;  // the old block stays valid
    void* grown = std::realloc(block, bytes == 0 ? 1 : bytes);
    if (grown && !block) Report(kZokBlockTaken);
    return grown;
}

ZOK_API void ZOK2MemFree(void* block) {
    if (!block) return;
    Report(kZokBlockFreed);
    std::free(block);
}
