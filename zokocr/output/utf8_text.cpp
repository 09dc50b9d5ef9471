// UTF-8 decoding (see utf8_text.h): the lead byte tells the length, every
// following byte must be a continuation byte.
#include "zokocr/output/utf8_text.h"

std::u32string CodePointsOf(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        int extra = -1;
        if (b < 0x80) extra = 0;
        else if ((b & 0xE0) == 0xC0) extra = 1;
        else if ((b & 0xF0) == 0xE0) extra = 2;
        else if ((b & 0xF8) == 0xF0) extra = 3;
        // The whole sequence must fit in the text, which also keeps the loop below from reading
        // past its end.
        bool ok = extra >= 0 && i + extra < utf8.size();
        // Keeps the lead byte's payload; each following byte adds six bits: E3 81 82 goes 3, 0xC1,
        // 0x3042.
        char32_t cp = ok ? static_cast<char32_t>(b & (0x7F >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(utf8[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacementCharacter);
            // Skips only the lead byte, so what follows is decoded afresh: E3 41 gives U+FFFD,
            // then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}
