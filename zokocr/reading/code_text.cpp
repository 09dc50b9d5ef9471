// CP932 to UTF-8 through one iconv handle. Each code is converted alone (the
// handle is reset first), so that an unmapped code gives U+FFFD and leaves
// no state behind.
#include "zokocr/reading/code_text.h"

#include <iconv.h>

namespace {
constexpr uint16_t kLineEnd = 10;
constexpr uint16_t kIdeographicSpaceCode = 0x8140;
constexpr uint16_t kSingleByteLimit = 0x100;
constexpr const char* kReplacement = "\xEF\xBF\xBD";      // U+FFFD
constexpr const char* kIdeographicSpace = "\xE3\x80\x80";  // U+3000
constexpr size_t kUtf8Room = 16;  // bytes, more than one code can give

iconv_t HandleOf(void* h) { return static_cast<iconv_t>(h); }
}  // namespace

CodeText::CodeText() : handle_(iconv_open("UTF-8", "CP932")) {}

CodeText::~CodeText() {
    if (Ready()) iconv_close(HandleOf(handle_));
}

bool CodeText::Ready() const { return handle_ != reinterpret_cast<void*>(static_cast<intptr_t>(-1)); }

std::string CodeText::Utf8(uint16_t code) {
    if (code == 0) return "";
    if (code == kLineEnd) return "\n";
    if (code == kIdeographicSpaceCode) return kIdeographicSpace;
    if (!Ready()) return kReplacement;
    char in[2];
    size_t inLeft = 0;
    if (code < kSingleByteLimit) {
        in[0] = static_cast<char>(code);
        inLeft = 1;
    } else {
        in[0] = static_cast<char>(code >> 8);
        in[1] = static_cast<char>(code & 0xFF);
        inLeft = 2;
    }
    char out[kUtf8Room];
    char* inPtr = in;
    char* outPtr = out;
    size_t outLeft = sizeof out;
    iconv(HandleOf(handle_), nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(HandleOf(handle_), &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<size_t>(-1) || inLeft != 0 || outPtr == out) return kReplacement;
    // A trailing partial state is flushed; nothing should come of it.
    iconv(HandleOf(handle_), nullptr, nullptr, &outPtr, &outLeft);
    return std::string(out, outPtr);
}
