// Module listing over dl_iterate_phdr: for each object the lowest and the
// highest address covered by its PT_LOAD segments give the load address and
// the extent.
#include "platform/win/module_list.h"

#include <link.h>

#include <cstring>

namespace {

constexpr uintptr_t kPageBytes = 4096;  // mapping granularity of the loader

struct Visit {
    bool (*visit)(const ZokModuleInfo*, void*);
    void* context;
};

int VisitObject(dl_phdr_info* info, size_t, void* data) {
    auto* visit = static_cast<Visit*>(data);
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        // Segments are mapped from page boundaries.
        const uintptr_t start = (info->dlpi_addr + segment.p_vaddr) & ~(uintptr_t(kPageBytes) - 1);
        if (start < low) low = start;
        if (start + segment.p_memsz > high) high = start + segment.p_memsz;
    }
    if (low == UINTPTR_MAX) return 0;
    const char* path = info->dlpi_name ? info->dlpi_name : "";
    const char* slash = std::strrchr(path, '/');
    const ZokModuleInfo module{slash ? slash + 1 : path, low, high - low};
    return visit->visit(&module, visit->context) ? 0 : 1;
}

}  // namespace

ZOK_API void ZokListModules(bool (*visit)(const ZokModuleInfo* module, void* context), void* context) {
    if (!visit) return;
    Visit state{visit, context};
    dl_iterate_phdr(VisitObject, &state);
}
