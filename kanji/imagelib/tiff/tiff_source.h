// Random-access byte sources for the TIFF reader: an open file (read with
// pread, its size taken once at open) or a block of memory (the fuzz target
// and tests). Reads are exact: a read that would pass the end fails.
#pragma once
#include <cstddef>
#include <cstdint>

class TiffSource {
public:
    virtual ~TiffSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly `n` bytes at `offset`; false when they are not all there.
    virtual bool ReadAt(uint64_t offset, void* dst, size_t n) = 0;
};

class FileTiffSource final : public TiffSource {
public:
    FileTiffSource() = default;
    ~FileTiffSource() override;
    FileTiffSource(const FileTiffSource&) = delete;
    FileTiffSource& operator=(const FileTiffSource&) = delete;

    // Opens a path read-only (bytes passed unchanged); false when it cannot be opened.
    bool Open(const char* path);
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* dst, size_t n) override;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

class MemoryTiffSource final : public TiffSource {
public:
    MemoryTiffSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* dst, size_t n) override;

private:
    const uint8_t* data_;
    size_t size_;
};

// Byte order of the file being read: "II" little-endian, anything else big-endian.
struct TiffByteOrder {
    bool bigEndian = false;
    uint16_t U16(const uint8_t* p) const {
        return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
    }
    uint32_t U32(const uint8_t* p) const {
        return bigEndian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                         : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
    }
    void Put16(uint8_t* p, uint16_t v) const {
        if (bigEndian) {
            p[0] = static_cast<uint8_t>(v >> 8);
            p[1] = static_cast<uint8_t>(v);
        } else {
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
        }
    }
    void Put32(uint8_t* p, uint32_t v) const {
        for (int i = 0; i < 4; ++i) p[bigEndian ? 3 - i : i] = static_cast<uint8_t>(v >> (8 * i));
    }
};
