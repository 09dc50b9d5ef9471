// ZOKException: the one exception class of the engine's small class library.
//
// Raising one shows its message to the user first (through the platform's
// message box, which here writes one line and never blocks), then carries
// the code and an owned copy of the UTF-16 message to the handler.
//
// A ZOKException never leaves the library: every exported function of kanji
// runs its body under a catch-all, and that catch-all turns any exception
// raised below it, this one included, into the export's failure result
// (NULL, 0 or the export's error status). Internal callers that can raise it
// (the default clone, the statistics with a bad count or pointer) are only
// reached from inside such exports.
#pragma once
#include <cstdio>
#include <string>

class ZOKException {
public:
    static constexpr const char* kCaption = "ZOKException";

    // Shows the message box when the code is not negative, then stores both.
    ZOKException(int code, const char16_t* message);
    ZOKException(const ZOKException& other);  // no message box
    ZOKException& operator=(const ZOKException& other) = default;
    virtual ~ZOKException();

    virtual int Code() const;
    virtual const char16_t* Message() const;
    // Writes "Error(%d) : %s\n" with the message as narrow (UTF-8) text.
    virtual void Print(FILE* stream) const;

private:
    int code_;
    std::u16string message_;
};

// UTF-16 to UTF-8, for the message box and Print (the engine's own messages
// are plain ASCII); unpaired surrogates become '?'.
std::string NarrowMessage(const char16_t* text);
