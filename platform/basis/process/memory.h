// The one allocator of the process. Every library of the system and the host
// allocate and free through it, so a block may be freed by any of them.
// A test program can watch it and make allocations fail through the
// observer of allocation_events.h; the libraries carry no switch of their own.
#pragma once
#include <cstddef>
#include "platform/export.h"

ZOK_API void* ZOK2MemAlloc(size_t bytes);
ZOK_API void* ZOK2MemCalloc(size_t count, size_t size);
ZOK_API void* ZOK2MemReAlloc(void* block, size_t bytes);
ZOK_API void ZOK2MemFree(void* block);
