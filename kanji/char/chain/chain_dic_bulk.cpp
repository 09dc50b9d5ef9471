// Mapping a chain dictionary read-only and filling its bulk arrays from the
// mapping on first use (little-endian machines, even offsets), or decoding
// them from the stream in blocks at load where the mapping cannot serve
// them.
#include "kanji/char/chain/chain_dic_bulk.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kDecodeBlockBytes = 1 << 16;  // stream read per block, bytes

}  // namespace

bool ChainFileMapping::Map(FILE* file) {
    Reset();
    if (!file) return false;
    const int fd = fileno(file);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return false;
    const uint64_t length = static_cast<uint64_t>(info.st_size);
    if (length > std::numeric_limits<size_t>::max()) return false;
    void* base = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, fd, 0);
    if (base == MAP_FAILED) return false;
    base_ = static_cast<const uint8_t*>(base);
    length_ = length;
    return true;
}

void ChainFileMapping::Reset() {
    if (base_) munmap(const_cast<uint8_t*>(base_), static_cast<size_t>(length_));
    base_ = nullptr;
    length_ = 0;
}

bool ChainBulkArray::Load(FILE* file, const ChainFileMapping& mapping, size_t count) {
    Reset();
    if (!file) return false;
    if (count == 0) return true;
    if (count > std::numeric_limits<size_t>::max() / 2) return false;
    const size_t bytes = count * 2;
    if constexpr (std::endian::native == std::endian::little) {
        const long here = std::ftell(file);
        if (mapping.Mapped() && here >= 0 && static_cast<uint64_t>(here) <= mapping.Length() &&
            bytes <= mapping.Length() - static_cast<uint64_t>(here) && here % alignof(int16_t) == 0 &&
            here + static_cast<uint64_t>(bytes) <= static_cast<uint64_t>(std::numeric_limits<long>::max())) {
            // Untouched memory: it becomes resident only when the copy fills it.
            owned_.AllocateUninitialised(count);
            if (std::fseek(file, static_cast<long>(here + bytes), SEEK_SET) != 0) {
                owned_.Reset();
                return false;
            }
            source_ = mapping.Bytes() + here;
            return true;
        }
    }
    owned_.Allocate(count);
    uint8_t block[kDecodeBlockBytes];
    size_t done = 0;
    while (done < count) {
        const size_t now = std::min(sizeof block / 2, count - done);
        if (std::fread(block, 2, now, file) != now) {
            owned_.Reset();
            return false;
        }
        for (size_t i = 0; i < now; ++i)
            owned_[done + i] = static_cast<int16_t>(static_cast<uint16_t>(block[2 * i] | block[2 * i + 1] << 8));
        done += now;
    }
    return true;
}

void ChainBulkArray::Materialize() {
    if (!source_) return;
    std::memcpy(owned_.data(), source_, owned_.size() * sizeof(int16_t));
    source_ = nullptr;
}

void ChainBulkArray::Reset() {
    owned_.Reset();
    source_ = nullptr;
}
