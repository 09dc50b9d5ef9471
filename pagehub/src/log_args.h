// Argument lines print pointers with "%x", as the log texts were written for
// 32-bit addresses: LowBits gives the low 32 bits of one.
#pragma once
#include <cstdint>

inline unsigned LowBits(const void* pointer) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer) & 0xFFFFFFFFu);
}
