// Byte-order-explicit scalar I/O for the object model's files.
#include "kanji/common/objects/object_io.h"

// Moves 16-bit and 32-bit integers to and from a file byte by byte, low byte first, so the format
// does not depend on the machine's byte order. A null stream or an incomplete transfer gives
// false.
bool WriteI32(FILE* f, int32_t v) {
    if (!f) return false;
    const uint32_t u = static_cast<uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return std::fwrite(b, 1, 4, f) == 4;
}

bool WriteU16(FILE* f, uint16_t v) {
    if (!f) return false;
    // The code 0x8140 goes out as the bytes 40 81.
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    return std::fwrite(b, 1, 2, f) == 2;
}

// The value is assigned only after all four bytes have arrived, so a failed read leaves *v as it
// was.
bool ReadI32(FILE* f, int32_t* v) {
    unsigned char b[4];
    if (!f || !v || std::fread(b, 1, 4, f) != 4) return false;
    *v = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
    return true;
}

bool ReadU16(FILE* f, uint16_t* v) {
    unsigned char b[2];
    if (!f || !v || std::fread(b, 1, 2, f) != 2) return false;
    *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}
