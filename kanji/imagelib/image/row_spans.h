// Setting, clearing and inverting a span of dots of one row, a byte at a
// time: the first and last bytes under masks, whole bytes in between.
#pragma once
#include <cstdint>

namespace imagelib {

enum class SpanOp { kSet, kClear, kInvert };

inline void ApplyByte(uint8_t& byte, uint8_t mask, SpanOp op) {
    switch (op) {
        case SpanOp::kSet:
            byte = static_cast<uint8_t>(byte | mask);
            break;
        case SpanOp::kClear:
            byte = static_cast<uint8_t>(byte & ~mask);
            break;
        case SpanOp::kInvert:
            byte = static_cast<uint8_t>(byte ^ mask);
            break;
    }
}

// Applies `op` to dots x1..x2 (inclusive, x1 <= x2, both within the row).
inline void ApplySpan(uint8_t* row, int x1, int x2, SpanOp op) {
    const int first = x1 >> 3, last = x2 >> 3;
    const uint8_t startMask = static_cast<uint8_t>(0xFF >> (x1 & 7));
    const uint8_t endMask = static_cast<uint8_t>(0xFF00 >> ((x2 & 7) + 1));
    if (first == last) {
        ApplyByte(row[first], static_cast<uint8_t>(startMask & endMask), op);
        return;
    }
    ApplyByte(row[first], startMask, op);
    for (int b = first + 1; b < last; ++b) ApplyByte(row[b], 0xFF, op);
    ApplyByte(row[last], endMask, op);
}

inline bool DotAt(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

inline void SetDot(uint8_t* row, int x) { row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7))); }

inline void ClearDot(uint8_t* row, int x) {
    row[x >> 3] = static_cast<uint8_t>(row[x >> 3] & ~(0x80 >> (x & 7)));
}

}  // namespace imagelib
