// TIFF files built byte by byte (see the header).
#include "tests/tiff/tiff_builder.h"

namespace tifftest {

// Starts with the 8-byte header: the order mark, II or MM, the number 42 and a first-directory
// offset that stays 0 until a directory is added. Appended data therefore begins at offset 8.
TiffBuilder::TiffBuilder(bool bigEndian) : big_(bigEndian), bytes_(8, 0) {
    bytes_[0] = bytes_[1] = big_ ? 'M' : 'I';
    Put16(&bytes_[2], 42);
}

// Stores in the file's byte order, not the machine's: 0x0102 becomes 01 02 in a big-endian file
// and 02 01 otherwise.
void TiffBuilder::Put16(uint8_t* p, uint16_t v) const {
    p[big_ ? 1 : 0] = static_cast<uint8_t>(v);
    p[big_ ? 0 : 1] = static_cast<uint8_t>(v >> 8);
}

void TiffBuilder::Put32(uint8_t* p, uint32_t v) const {
    for (int i = 0; i < 4; ++i) p[big_ ? 3 - i : i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t TiffBuilder::Get16(const uint8_t* p) const {
    return big_ ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

// Returns the file offset of the data, ready for use as an entry's value. Nothing is aligned here,
// so odd lengths lead to odd offsets.
uint32_t TiffBuilder::Append(const std::vector<uint8_t>& data) {
    const uint32_t at = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return at;
}

uint32_t TiffBuilder::AppendU16s(const std::vector<uint16_t>& values) {
    std::vector<uint8_t> data(values.size() * 2);
    for (size_t i = 0; i < values.size(); ++i) Put16(&data[2 * i], values[i]);
    return Append(data);
}

uint32_t TiffBuilder::AppendU32s(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> data(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i) Put32(&data[4 * i], values[i]);
    return Append(data);
}

// Writes the count, the entries in the order given and the offset of the next directory: 2 + 12 *
// 8 + 4 = 102 bytes for eight entries.
uint32_t TiffBuilder::AddDirectory(const std::vector<Entry>& entries, uint32_t next) {
    // TIFF wants directories to begin on an even offset.
    if (bytes_.size() % 2) bytes_.push_back(0);
    std::vector<uint8_t> data(2 + 12 * entries.size() + 4, 0);
    Put16(&data[0], static_cast<uint16_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* p = &data[2 + 12 * i];
        Put16(p, entries[i].tag);
        Put16(p + 2, entries[i].type);
        Put32(p + 4, entries[i].count);
        // Short values sit at the start of the 4-byte field. Written as 32 bits in a big-endian
        // file, 1 would be 00 00 00 01 and read back as 0. More than two shorts do not fit, so the
        // value is then a 32-bit offset.
        if (entries[i].type == 3 && entries[i].count <= 2) Put16(p + 8, static_cast<uint16_t>(entries[i].value));
        else if (entries[i].type == 1) p[8] = static_cast<uint8_t>(entries[i].value);
        else Put32(p + 8, entries[i].value);
    }
    Put32(&data[2 + 12 * entries.size()], next);
    const uint32_t at = Append(data);
    // Only the first directory is hooked into the header; later ones are reached through the link
    // of another.
    if (!haveFirst_) {
        SetFirstDirectory(at);
        haveFirst_ = true;
    }
    return at;
}

// Finds the next-directory field of a directory already added, for PutU32 to fill in later. Eight
// entries at offset 8 give 8 + 2 + 96 = 106.
uint32_t TiffBuilder::LinkPosition(uint32_t directory) const { return directory + 2 + 12 * Get16(&bytes_[directory]); }

// A position beyond the end first grows the file with zeros.
void TiffBuilder::PutU32(uint32_t position, uint32_t value) {
    if (bytes_.size() < position + 4) bytes_.resize(position + 4, 0);
    Put32(&bytes_[position], value);
}

// Packs rows with the leftmost dot in the highest bit and black as 1: x = 10 sets 0x20 in byte 1.
std::vector<uint8_t> PackRows(int width, int height, bool (*black)(int x, int y)) {
    const int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (black(x, y)) rows[y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return rows;
}

// Describes a one-bit page in a single strip, with tags in ascending order as TIFF requires. Tag
// 262 = 0 means that 0 is white, which matches PackRows.
std::vector<Entry> PageEntries(uint32_t width, uint32_t height, uint32_t compression, uint32_t stripOffset,
                               uint32_t stripBytes) {
    return {{256, 4, 1, width},        {257, 4, 1, height},   {258, 3, 1, 1},
            {259, 3, 1, compression},  {262, 3, 1, 0},        {273, 4, 1, stripOffset},
            {278, 4, 1, height},       {279, 4, 1, stripBytes}};
}

}  // namespace tifftest
