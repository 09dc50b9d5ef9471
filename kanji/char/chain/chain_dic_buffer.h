// An owned, zero-filled array from the allocator of basis, for the large
// arrays of the chain dictionaries. A failed allocation raises
// ZOKMemoryError, so a half-read dictionary frees what it had.
#pragma once
#include <cstddef>
#include <utility>

#include "kanji/common/candidates/cand_inf_api.h"
#include "platform/basis/process/memory.h"

template <typename T>
class BasisBuffer {
public:
    BasisBuffer() = default;
    ~BasisBuffer() { Reset(); }
    BasisBuffer(const BasisBuffer&) = delete;
    BasisBuffer& operator=(const BasisBuffer&) = delete;
    BasisBuffer(BasisBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    BasisBuffer& operator=(BasisBuffer&& other) noexcept {
        if (this != &other) {
            Reset();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }

    // Replaces the contents with count zero values.
    void Allocate(size_t count) {
        Reset();
        if (count == 0) return;
        void* block = ZOK2MemCalloc(count, sizeof(T));
        if (!block) throw ZOKMemoryError{};
        data_ = static_cast<T*>(block);
        size_ = count;
    }
    // Replaces the contents with count values that are not set: the memory
    // is not written, so a large block stays unresident until it is filled.
    void AllocateUninitialised(size_t count) {
        Reset();
        if (count == 0) return;
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw ZOKMemoryError{};
        void* block = ZOK2MemAlloc(count * sizeof(T));
        if (!block) throw ZOKMemoryError{};
        data_ = static_cast<T*>(block);
        size_ = count;
    }
    void Reset() {
        ZOK2MemFree(data_);
        data_ = nullptr;
        size_ = 0;
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};
