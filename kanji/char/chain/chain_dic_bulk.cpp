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

// A multiple of both element sizes, 2 and 4, so a full block ends on a whole value: 32768 of
// int16_t or 16384 of float.
constexpr size_t kDecodeBlockBytes = 1 << 16;  // stream read per block, bytes

}  // namespace

// The mapping starts at file offset 0, so a stream position is also an index into Bytes(). An
// earlier mapping is dropped even when this call then fails.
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

// Arrays that still have a source_ in this mapping must be materialized first, or their pointer
// dangles.
void ChainFileMapping::Reset() {
    if (base_) munmap(const_cast<uint8_t*>(base_), static_cast<size_t>(length_));
    base_ = nullptr;
    length_ = 0;
}

// A value of T from its little-endian bytes.
template <typename T>
T FromLittleEndian(const uint8_t* bytes) {
    // Shifting gives the same value on either byte order: bytes 0x34, 0x12 become 0x1234.
    uint32_t bits = 0;
    for (size_t b = 0; b < sizeof(T); ++b) bits |= static_cast<uint32_t>(bytes[b]) << (8 * b);
    if constexpr (sizeof(T) == 2) {
        return static_cast<T>(static_cast<uint16_t>(bits));
    } else {
        T value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
}

template <typename T>
bool ChainBulkArray<T>::Load(FILE* file, const ChainFileMapping& mapping, size_t count) {
    Reset();
    if (!file) return false;
    if (count == 0) return true;
    // Keeps count * sizeof(T) from wrapping to a small size that would pass the length check.
    if (count > std::numeric_limits<size_t>::max() / sizeof(T)) return false;
    const size_t bytes = count * sizeof(T);
    if constexpr (std::endian::native == std::endian::little) {
        const long here = std::ftell(file);
        // The position is compared with the length first, so the unsigned subtraction cannot wrap.
        // With length 1000 and position 200, 400 int16_t values fit exactly; 401 go to the stream
        // read below, which then comes up short.
        if (mapping.Mapped() && here >= 0 && static_cast<uint64_t>(here) <= mapping.Length() &&
            bytes <= mapping.Length() - static_cast<uint64_t>(here) && here % alignof(T) == 0 &&
            here + static_cast<uint64_t>(bytes) <= static_cast<uint64_t>(std::numeric_limits<long>::max())) {
            // Untouched memory: it becomes resident only when the copy fills it.
            owned_.AllocateUninitialised(count);
            if (std::fseek(file, static_cast<long>(here + bytes), SEEK_SET) != 0) {
                owned_.Reset();
                return false;
            }
            // Set only after the seek succeeded, so a failed load leaves no pending copy.
            source_ = mapping.Bytes() + here;
            return true;
        }
    }
    owned_.Allocate(count);
    uint8_t block[kDecodeBlockBytes];
    size_t done = 0;
    while (done < count) {
        const size_t now = std::min(sizeof block / sizeof(T), count - done);
        if (std::fread(block, sizeof(T), now, file) != now) {
            owned_.Reset();
            return false;
        }
        for (size_t i = 0; i < now; ++i) owned_[done + i] = FromLittleEndian<T>(block + sizeof(T) * i);
        done += now;
    }
    return true;
}

template <typename T>
void ChainBulkArray<T>::Materialize() {
    // Null after an earlier copy, a stream decode or a reset, so repeated calls do nothing.
    if (!source_) return;
    std::memcpy(owned_.data(), source_, owned_.size() * sizeof(T));
    source_ = nullptr;
}

template <typename T>
T ChainBulkArray<T>::At(size_t i) const {
    if (!source_) return owned_[i];
    T value;
    std::memcpy(&value, source_ + i * sizeof(T), sizeof value);
    return value;
}

// Ready() is true afterwards although the array is empty, so it does not by itself show that
// values were loaded.
template <typename T>
void ChainBulkArray<T>::Reset() {
    owned_.Reset();
    source_ = nullptr;
}

// The member templates are defined in this source file, so other files can link only against the
// element types instantiated here.
template class ChainBulkArray<int16_t>;
template class ChainBulkArray<float>;
