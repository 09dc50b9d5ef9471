// The loaded modules of the process, in place of the Windows module
// enumeration: dl_iterate_phdr gives each object's file name (after the last
// '/'), its load address (the start of its lowest PT_LOAD segment) and the
// extent of its PT_LOAD segments in bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/export.h"

struct ZokModuleInfo {
    const char* name;  // valid during the visit only
    uintptr_t base;
    size_t size;
};

// Calls visit for each loaded module; stops early when visit returns false.
ZOK_API void ZokListModules(bool (*visit)(const ZokModuleInfo* module, void* context), void* context);
