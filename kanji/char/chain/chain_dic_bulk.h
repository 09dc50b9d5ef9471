// The bulk of a chain dictionary: the means (n x d) and eigenvectors
// (n x k x d) of 16-bit values, the eigenvalues (n x d) and the projection
// matrix (m x m) of 32-bit floats, which are nearly all of the file and are
// needed only when the dictionary matches.
//
// When the file can be mapped and its byte order and alignment match the
// machine's, the loader checks that the file holds the arrays, takes their
// memory (not yet touched, so not yet resident) and skips over them, keeping
// a read-only private mapping of the whole file open. The first match copies
// them from the mapping into that memory (Materialize), which allocates
// nothing and so cannot fail, and the mapping is closed. Otherwise (a pipe,
// a big-endian machine, an odd offset) they are decoded from the stream at
// load.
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

// count little-endian values (int16_t or float), owned; filled at load from
// the stream or on first use from the mapping.
template <typename T>
class ChainBulkArray {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);


public:
    // Takes the memory of count values (raises ZOKMemoryError when there is
    // none). When the mapping can serve them, remembers where they are in it
    // and moves the stream past them; otherwise reads and decodes them from
    // the stream. False on a short file or a failed seek.
    bool Load(FILE* file, const ChainFileMapping& mapping, size_t count);
    // Copies the values from the mapping when that is still to be done; the
    // mapping must still be open.
    void Materialize();
    void Reset();

    bool Ready() const { return source_ == nullptr; }
    const T* data() const { return owned_.data(); }
    size_t size() const { return owned_.size(); }
    bool empty() const { return owned_.empty(); }
    T operator[](size_t i) const { return owned_[i]; }
    // Value i before or after the copy: from the mapping while it is still to
    // be done, so that a load can check values without making them resident.
    T At(size_t i) const;

private:
    BasisBuffer<T> owned_;
    const uint8_t* source_ = nullptr;  // in the mapping, until copied
};
