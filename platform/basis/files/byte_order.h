// Fixed byte order for the system's files: big-endian (most significant
// byte first) reads from and writes to byte buffers, plus the little-endian
// 16-bit read of the term lists. Every file reader and writer of the
// system goes through these, so each operation has one definition. Header
// only, so that the build-time generators, which do not link the support
// library, share it too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace basis {

constexpr uint16_t LoadU16Be(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

constexpr uint16_t LoadU16Le(const uint8_t* p) { return static_cast<uint16_t>(p[1] << 8 | p[0]); }

constexpr uint32_t LoadU32Be(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

constexpr void StoreU16Be(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

constexpr void StoreU32Be(uint8_t* p, uint32_t v) {
    StoreU16Be(p, static_cast<uint16_t>(v >> 16));
    StoreU16Be(p + 2, static_cast<uint16_t>(v));
}

// Appends the value to a growing file image.
inline void AppendU16Be(std::vector<uint8_t>& out, uint16_t v) {
    uint8_t b[2];
    StoreU16Be(b, v);
    out.insert(out.end(), b, b + sizeof b);
}

inline void AppendU32Be(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    StoreU32Be(b, v);
    out.insert(out.end(), b, b + sizeof b);
}

inline void AppendBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

}  // namespace basis
