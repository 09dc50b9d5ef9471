// Escapes byte by byte: UTF-8 sequences pass as they are.
#include "zokocr/output/markup.h"

// Replaces single bytes only: those of a multi-byte UTF-8 sequence are 0x80 or more and, read as
// unsigned, match no case.
std::string XmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Carriage return is replaced too; the three bytes are U+FFFD in UTF-8.
            if (c < 0x20 && c != '\t' && c != '\n') out += "\xEF\xBF\xBD";
            else out += ch;
        }
    }
    return out;
}
