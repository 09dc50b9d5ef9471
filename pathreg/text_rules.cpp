// Shift-JIS character boundaries and case-free comparison. In UTF-8 every
// byte of a multibyte character is 0x80 or above, so treating each byte as
// a unit is exact for ASCII searches and ASCII case folding.
#include "pathreg/text_rules.h"

#include <langinfo.h>

#include <cstring>

namespace pathreg {
namespace {

bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsShiftJisTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool IsUtf8Name(const char* codeset) {
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0 ||
                       std::strcmp(codeset, "UTF8") == 0 || std::strcmp(codeset, "utf-8") == 0);
}

}  // namespace

CodePage CodePageOfLocale() { return IsUtf8Name(nl_langinfo(CODESET)) ? CodePage::kUtf8 : CodePage::kShiftJis; }

size_t CharLength(const std::string& text, size_t pos, CodePage codePage) {
    if (codePage == CodePage::kUtf8 || pos + 1 >= text.size()) return 1;
    const auto lead = static_cast<unsigned char>(text[pos]);
    const auto trail = static_cast<unsigned char>(text[pos + 1]);
    // A lead byte without a valid trail byte stands alone.
    return IsShiftJisLead(lead) && IsShiftJisTrail(trail) ? 2 : 1;
}

size_t FindText(const std::string& text, const std::string& needle, CodePage codePage) {
    if (needle.empty()) return 0;
    for (size_t pos = 0; pos < text.size(); pos += CharLength(text, pos, codePage))
        if (text.compare(pos, needle.size(), needle) == 0) return pos;
    return std::string::npos;
}

bool EqualNoCase(const std::string& a, const std::string& b, CodePage codePage) {
    if (a.size() != b.size()) return false;
    size_t pos = 0;
    while (pos < a.size()) {
        const size_t length = CharLength(a, pos, codePage);
        if (CharLength(b, pos, codePage) != length) return false;
        if (length == 1) {
            if (AsciiLower(static_cast<unsigned char>(a[pos])) != AsciiLower(static_cast<unsigned char>(b[pos])))
                return false;
        } else if (a.compare(pos, length, b, pos, length) != 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

}  // namespace pathreg
