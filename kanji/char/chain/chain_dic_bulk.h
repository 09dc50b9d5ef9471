// The bulk of a chain dictionary: the means (n x d) and eigenvectors
// (n x k x d) of 16-bit values, which are nearly all of the file, and the
// eigenvalues (n x d floats).
//
// When the file can be mapped and its byte order and alignment match the
// machine's, the two arrays are read in place from a read-only private
// mapping of the whole file that stays open as long as the dictionary: the
// loader only checks that the file holds them and skips over them, so the
// pages are read from disk on first use by matching, and that first use
// allocates nothing and cannot fail. Otherwise (a pipe, a big-endian
// machine, an odd offset) they are decoded into owned arrays at load, as a
// plain stream read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kanji/char/chain/chain_dic_buffer.h"

// A read-only mapping of a whole open file; unmapped on destruction.
class ChainFileMapping {
public:
    ChainFileMapping() = default;
    ~ChainFileMapping() { Reset(); }
    ChainFileMapping(const ChainFileMapping&) = delete;
    ChainFileMapping& operator=(const ChainFileMapping&) = delete;

    // Maps the file behind the stream; false (and nothing mapped) when it is
    // not a regular file or cannot be mapped.
    bool Map(FILE* file);
    void Reset();
    bool Mapped() const { return base_ != nullptr; }
    const uint8_t* Bytes() const { return base_; }
    uint64_t Length() const { return length_; }

private:
    const uint8_t* base_ = nullptr;
    uint64_t length_ = 0;
};

// count little-endian values of 2 or 4 bytes: a view into the mapping or an
// owned copy.
template <typename T>
class ChainMappedArray {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);

public:
    // Points at count values at the stream's position in the mapping and
    // moves the stream past them, when the mapping can serve them in place;
    // otherwise reads and decodes them from the stream. False on a short
    // file or a failed seek.
    bool Load(FILE* file, const ChainFileMapping& mapping, size_t count);
    void Reset();

    const T* data() const { return view_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T operator[](size_t i) const { return view_[i]; }
    // Whether the values are read in place from the mapping.
    bool InPlace() const { return view_ && owned_.empty(); }

private:
    BasisBuffer<T> owned_;
    const T* view_ = nullptr;
    size_t size_ = 0;
};

using ChainInt16Array = ChainMappedArray<int16_t>;
using ChainFloatArray = ChainMappedArray<float>;
