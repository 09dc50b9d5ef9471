// Little-endian reading and writing of the object model's persistence
// format. Readers return false on a short read.
#pragma once
#include <cstdint>
#include <cstdio>

bool WriteI32(FILE* f, int32_t v);
bool WriteU16(FILE* f, uint16_t v);
bool ReadI32(FILE* f, int32_t* v);
bool ReadU16(FILE* f, uint16_t* v);
