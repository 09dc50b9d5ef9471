// Byte tables of single dots, leading-dot masks and dot counts.
#pragma once
#include <cstdint>
#include "platform/export.h"

ZOK_API const uint8_t ZOK_bit[8];        // entry k: 0x80 >> k, dot k of a byte
ZOK_API const uint8_t ZOK_mask_bit[9];   // entry k: the first k dots of a byte (MSB first)
ZOK_API const uint8_t ZOK_add_table[256];  // entry b: the number of set bits of b
