// Joining the arguments into the command-line text and finding the switch.
#include "pathreg/command_line.h"

#include <cstring>

namespace pathreg {

std::string JoinArguments(int argc, const char* const* argv) {
    std::string text;
    if (!argv) return text;
    // Starts at 1 to leave out the program name, and stops early at a null pointer, so a short
    // array is never read past its terminator.
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

std::optional<Request> ParseCommandLine(const std::string& commandLine, CodePage codePage) {
    // The pair order decides precedence: "/DEL:a /ADD:b" gives kAdd with "b", because "/DEL:" is
    // searched only after "/ADD:" is not found.
    for (const auto& [text, mode] : {std::pair{kAddSwitch, Mode::kAdd}, std::pair{kDeleteSwitch, Mode::kDelete}}) {
        const size_t at = FindText(commandLine, text, codePage);
        if (at != std::string::npos) return Request{mode, commandLine.substr(at + std::strlen(text))};
    }
    return std::nullopt;
}

}  // namespace pathreg
