// A zeroed working array from the engine allocator that is freed on every
// way out of its scope, fatal-error exits included. A failed allocation is
// fatal error 1; when no frame is armed the array stays empty (Ok() false).
#pragma once
#include <cstddef>
#include <cstring>

#include "kanji/common/recovery/fatal_error.h"
#include "platform/basis/process/memory.h"

template <typename T>
class CsScratchArray {
public:
    explicit CsScratchArray(size_t count) {
        if (count == 0) return;
        data_ = static_cast<T*>(ZOK2MemAlloc(count * sizeof(T)));
        if (!data_) {
            CsFatalError(kMemoryErrorCode);
            return;
        }
        std::memset(static_cast<void*>(data_), 0, count * sizeof(T));
        count_ = count;
    }
    ~CsScratchArray() { ZOK2MemFree(data_); }
    CsScratchArray(const CsScratchArray&) = delete;
    CsScratchArray& operator=(const CsScratchArray&) = delete;

    bool Ok() const { return data_ != nullptr; }
    size_t size() const { return count_; }
    T* data() { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

private:
    static constexpr int kMemoryErrorCode = 1;
    T* data_ = nullptr;
    size_t count_ = 0;
};
