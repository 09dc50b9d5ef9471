// Test kit: one glyph of the first training face drawn into a small 1-bit
// page with a margin of 3 white dots, and the character box around it (one
// dot wider than the ink on every side), as recognition is handed boxes.
#pragma once
#include <cstdint>
#include <vector>

#include "kanji/char/entry/recog_box.h"
#include "platform/basis/records/zok_records.h"

namespace testkit {

struct GlyphImage {
    std::vector<uint8_t> bits;  // the rows behind `image`
    ZOK_IMAGE image{};
    _OTBOX box{};               // inclusive corners
    ZOK_RECT rect{};            // the whole page
    int top = 0;                // top of the ink in em-square coordinates
};

// Renders the code point at the pixel size (em square).
GlyphImage DrawGlyph(char32_t codePoint, int pixelSize);

}  // namespace testkit
