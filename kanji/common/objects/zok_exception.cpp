// ZOKException: message box on raise, owned message copy, narrow printing.
#include "kanji/common/objects/zok_exception.h"

#include "platform/basis/text/text_convert.h"
#include "platform/win/message_box.h"


// Both the message box and Print convert the exception's own stored UTF-16 copy to UTF-8 here, so
// the caller's buffer need not outlive the constructor.
std::string NarrowMessage(const char16_t* text) { return basis::Utf16ToUtf8(text); }

ZOKException::ZOKException(int code, const char16_t* message) : code_(code), message_(message ? message : u"") {
    // Reads the stored copy, which is empty for a null message; a negative code skips the box.
    if (code >= 0) ZokMessageBox(NarrowMessage(message_.c_str()).c_str(), kCaption);
}

ZOKException::ZOKException(const ZOKException& other) = default;

ZOKException::~ZOKException() = default;

int ZOKException::Code() const { return code_; }

const char16_t* ZOKException::Message() const { return message_.c_str(); }

void ZOKException::Print(FILE* stream) const {
    if (!stream) return;
    std::fprintf(stream, "Error(%d) : %s\n", code_, NarrowMessage(message_.c_str()).c_str());
}
