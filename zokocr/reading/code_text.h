// Character codes to UTF-8: the engine's 16-bit Shift-JIS (CP932) codes of
// a chain, converted with iconv's "CP932", one conversion handle per run.
#pragma once
#include <cstdint>
#include <string>

class CodeText {
public:
    CodeText();
    ~CodeText();
    CodeText(const CodeText&) = delete;
    CodeText& operator=(const CodeText&) = delete;

    // False when iconv has no CP932 conversion.
    bool Ready() const;
    // UTF-8 of one code: 10 a newline, 0 nothing, 0x8140 U+3000, below 0x100
    // one CP932 byte, otherwise two bytes high first; U+FFFD for a code
    // CP932 does not map.
    std::string Utf8(uint16_t code);

private:
    void* handle_;  // iconv_t
};
