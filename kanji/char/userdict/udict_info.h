// The record through which the host reads one pattern of the user character
// dictionary. It stands alone so that the host's header can name it
// without the dictionary's internals; the sizes are pinned against the
// dictionary's own constants in user_dict.h.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kUdictInfoPatternBytes = 512;  // 64 rows of 8 bytes
inline constexpr int kUdictInfoMeshBytes = 49;

// The record handed to the host for one registered pattern.
struct ZOK_UDICT_Info {
    uint16_t code;
    uint8_t pattern[kUdictInfoPatternBytes];
    uint8_t mesh[kUdictInfoMeshBytes];
    uint8_t unused;  // not written
    int32_t itemPosition;
    int32_t time;
    int32_t userValue;
};
static_assert(sizeof(ZOK_UDICT_Info) == 576);
static_assert(offsetof(ZOK_UDICT_Info, itemPosition) == 564);
