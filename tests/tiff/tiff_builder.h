// Building TIFF files byte by byte for tests of hostile and unusual files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tifftest {

struct Entry {
    uint16_t tag;
    uint16_t type;  // 1 BYTE, 3 SHORT, 4 LONG, 5 RATIONAL
    uint32_t count;
    uint32_t value;  // SHORT values go into the first two bytes of the field
};

class TiffBuilder {
public:
    explicit TiffBuilder(bool bigEndian = false);

    // Appends bytes at the end; returns their offset.
    uint32_t Append(const std::vector<uint8_t>& data);
    uint32_t AppendU16s(const std::vector<uint16_t>& values);
    uint32_t AppendU32s(const std::vector<uint32_t>& values);
    // Appends a directory; returns its offset. The first one is linked from the header.
    uint32_t AddDirectory(const std::vector<Entry>& entries, uint32_t next = 0);
    // Position of the next-directory link of the directory at `directory`.
    uint32_t LinkPosition(uint32_t directory) const;
    void PutU32(uint32_t position, uint32_t value);
    void SetFirstDirectory(uint32_t offset) { PutU32(4, offset); }

    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    void Put16(uint8_t* p, uint16_t v) const;
    void Put32(uint8_t* p, uint32_t v) const;
    uint16_t Get16(const uint8_t* p) const;
    bool big_;
    bool haveFirst_ = false;
    std::vector<uint8_t> bytes_;
};

// Rows of a 1-bit page packed (width + 7) / 8 bytes per row, MSB first.
std::vector<uint8_t> PackRows(int width, int height, bool (*black)(int x, int y));

// The usual entries of a one-strip page.
std::vector<Entry> PageEntries(uint32_t width, uint32_t height, uint32_t compression, uint32_t stripOffset,
                               uint32_t stripBytes);

}  // namespace tifftest
