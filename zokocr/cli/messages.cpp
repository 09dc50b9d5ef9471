// Writes one message line on standard error.
#include "zokocr/cli/messages.h"

#include <cstdio>

namespace {
bool g_muted = false;
}

MutedMessages::MutedMessages() : before_(g_muted) { g_muted = true; }
MutedMessages::~MutedMessages() { g_muted = before_; }

void Message(const std::string& text) {
    if (g_muted) return;
    std::fprintf(stderr, "zokocr: %s\n", text.c_str());
    std::fflush(stderr);
}
