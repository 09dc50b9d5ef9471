// Writes one message line on standard error.
#include "zokocr/cli/messages.h"

#include <cstdio>

void Message(const std::string& text) {
    std::fprintf(stderr, "zokocr: %s\n", text.c_str());
    std::fflush(stderr);
}
