// The record of one user word as the user-dictionary enumerations return it
// to the host. It stands alone so that the host's header can name it.
#pragma once
#include <cstdint>

// One user word as the enumeration calls return it.
struct Pp_UserRec {
    uint16_t word[20];     // Shift-JIS codes in reading order
    int32_t wordLength;
    uint16_t posName[10];  // part-of-speech name, one code per element
    int32_t posNameLength;
    int32_t posKind;       // 0-23
    uint32_t date;         // seconds since 1970 at registration (low 32 bits)
};
