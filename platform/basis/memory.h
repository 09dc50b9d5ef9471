// The one allocator of the process. Every library of the system and the host
// allocate and free through it, so a block may be freed by any of them.
// A test hook makes the N-th allocation from now fail, so that every
// memory-failure path can be driven.
#pragma once
#include <cstddef>
#include "platform/export.h"

ZOK_API void* ZOK2MemAlloc(size_t bytes);
ZOK_API void* ZOK2MemCalloc(size_t count, size_t size);
ZOK_API void* ZOK2MemReAlloc(void* block, size_t bytes);
ZOK_API void ZOK2MemFree(void* block);

// Test hook: the n-th allocation (alloc, calloc or realloc) counted from this
// call fails; n <= 0 disarms the hook.
ZOK_API void ZOKBasisFailAllocation(int n);
// Number of allocations that succeeded since load (for leak accounting in tests).
ZOK_API long ZOKBasisLiveBlocks();
