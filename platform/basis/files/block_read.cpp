// Prefaulting a fresh block before a file fills it (block_read.h).
#include "platform/basis/files/block_read.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace basis {

namespace {
// Below this a block is a few pages: the request costs about what it saves.
constexpr size_t kPrefaultMinimumBytes = 64 * 1024;
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // Linux 5.14 and later; older kernels refuse it with EINVAL
#endif
}  // namespace

void PrefaultBlock(void* block, size_t bytes) {
    if (block == nullptr || bytes < kPrefaultMinimumBytes) return;
    const long pageBytes = sysconf(_SC_PAGESIZE);
    if (pageBytes <= 0) return;
    const uintptr_t page = static_cast<uintptr_t>(pageBytes);
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    if (start > UINTPTR_MAX - bytes) return;
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t end = (start + bytes) / page * page;
    if (end <= first) return;
    // Failure only means the pages come one fault at a time, as without it.
    (void)madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite);
}

size_t ReadIntoBlock(void* out, size_t size, size_t count, FILE* file) {
    if (out == nullptr || file == nullptr || size == 0 || count == 0) return 0;
    if (count <= SIZE_MAX / size) PrefaultBlock(out, size * count);
    return std::fread(out, size, count, file);
}

}  // namespace basis
