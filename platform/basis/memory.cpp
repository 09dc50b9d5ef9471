// The process-wide allocator: a thin layer over malloc with a failure hook
// and a live-block counter for the tests.
#include "platform/basis/memory.h"

#include <cstdlib>

namespace {
int g_failCountdown = 0;  // 0 = disarmed; 1 = the next allocation fails
long g_liveBlocks = 0;

bool ShouldFail() {
    if (g_failCountdown <= 0) return false;
    return --g_failCountdown == 0;
}
}  // namespace

ZOK_API void* ZOK2MemAlloc(size_t bytes) {
    if (ShouldFail()) return nullptr;
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block) ++g_liveBlocks;
    return block;
}

ZOK_API void* ZOK2MemCalloc(size_t count, size_t size) {
    if (ShouldFail()) return nullptr;
    if (count == 0 || size == 0) count = size = 1;
    void* block = std::calloc(count, size);
    if (block) ++g_liveBlocks;
    return block;
}

ZOK_API void* ZOK2MemReAlloc(void* block, size_t bytes) {
    if (ShouldFail()) return nullptr;  // the old block stays valid
    void* grown = std::realloc(block, bytes == 0 ? 1 : bytes);
    if (grown && !block) ++g_liveBlocks;
    return grown;
}

ZOK_API void ZOK2MemFree(void* block) {
    if (!block) return;
    --g_liveBlocks;
    std::free(block);
}

ZOK_API void ZOKBasisFailAllocation(int n) { g_failCountdown = n > 0 ? n : 0; }

ZOK_API long ZOKBasisLiveBlocks() { return g_liveBlocks; }
