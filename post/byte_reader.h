// Reading the library's big-endian (and the term lists' little-endian)
// files field by field from a FILE, with the file size known so that a
// section size can be checked before anything is allocated for it. Lists
// of cells are read in one go straight into their block and turned to the
// machine's order there (a dictionary holds some hundred thousand cells).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace post {

class ByteReader {
public:
    explicit ByteReader(const std::string& path);
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    uint64_t Size() const { return size_; }
    bool Seek(uint64_t offset);
    uint64_t Tell() const { return position_; }
    // Bytes left from the current position.
    uint64_t Left() const { return position_ <= size_ ? size_ - position_ : 0; }
    bool ReadU16(uint16_t& value);    // big-endian
    bool ReadU16Le(uint16_t& value);  // little-endian
    bool ReadU32(uint32_t& value);    // big-endian
    bool ReadBytes(void* out, size_t count);
    // count 16-bit cells into out; false when the file ends before the last.
    bool ReadU16Array(uint16_t* out, size_t count);    // big-endian
    bool ReadU16LeArray(uint16_t* out, size_t count);  // little-endian

private:
    FILE* file_ = nullptr;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

// A wide path as the UTF-8 bytes that open() takes.
std::string WidePathToUtf8(const wchar_t* path);

}  // namespace post
