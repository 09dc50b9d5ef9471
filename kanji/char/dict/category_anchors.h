// Categories whose index the engine's rules name directly: the dictionary
// must put these codes at these indices (the category set is in Shift-JIS
// order with N = 3982). The loader refuses a mismatch; the generator checks
// its layout against the same table.
#pragma once
#include <cstdint>

struct CategoryAnchor {
    int index;
    uint16_t code;
};

constexpr int kLayoutCategoryCount = 3982;

constexpr CategoryAnchor kCategoryAnchors[] = {
    {0, 0x8141},    {26, 0x815B},   {28, 0x815D},   {31, 0x8160},   {40, 0x8169},   {57, 0x817A},
    {142, 0x824F},  {152, 0x8260},  {189, 0x828C},  {210, 0x82AA},  {277, 0x8341},  {351, 0x83A1},
    {353, 0x83A9},  {385, 0x859F},  {425, 0x86A0},  {429, 0x86A9},  {430, 0x86AA},  {445, 0x889F},
    {520, 0x88EA},  {1016, 0x8BA6}, {1234, 0x8CC4}, {1439, 0x8DD5}, {1450, 0x8DE0}, {1559, 0x8E91},
    {1583, 0x8EA9}, {1622, 0x8ED0}, {3106, 0x96BC}, {3409, 0x9872}, {3411, 0x98A6}, {3960, 0xEA74},
    {3961, 0xF040}, {3981, 0xF054},
};
