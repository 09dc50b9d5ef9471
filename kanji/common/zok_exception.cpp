// ZOKException: message box on raise, owned message copy, narrow printing.
#include "kanji/common/zok_exception.h"

#include "platform/win/message_box.h"

namespace {
// Writes one code point as one to four UTF-8 bytes, the lead byte holding the top bits and each
// later byte six more. U+6F22 gives E6 BC A2.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::string NarrowMessage(const char16_t* text) {
    std::string out;
    if (!text) return out;
    for (const char16_t* p = text; *p; ++p) {
        const char16_t u = *p;
        // Reading p[1] stays within the string: at worst it is the terminator, which is no low
        // surrogate.
        if (u >= 0xD800 && u <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // Each half gives ten bits above 0x10000: D842 DFB7 becomes 0x10000 + 0x10800 + 0x3B7
            // = U+20BB7.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (p[1] - 0xDC00));
            ++p;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form.
            out += '?';
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// Construction itself shows the box, thrown or not; a negative code keeps it silent. A null
// message is stored as empty text.
ZOKException::ZOKException(int code, const char16_t* message) : code_(code), message_(message ? message : u"") {
    if (code >= 0) ZokMessageBox(NarrowMessage(message_.c_str()).c_str(), kCaption);
}

// Copying skips the box, so an exception copied while being thrown is not reported twice.
ZOKException::ZOKException(const ZOKException& other) = default;

ZOKException::~ZOKException() = default;

int ZOKException::Code() const { return code_; }

const char16_t* ZOKException::Message() const { return message_.c_str(); }

void ZOKException::Print(FILE* stream) const {
    if (!stream) return;
    std::fprintf(stream, "Error(%d) : %s\n", code_, NarrowMessage(message_.c_str()).c_str());
}
