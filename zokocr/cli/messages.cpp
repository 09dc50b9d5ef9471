// Writes one message line on standard error, or hands it to the hook that
// is set; nothing while muted.
#include "zokocr/cli/messages.h"

#include <cstdio>
#include <utility>

namespace {
bool g_muted = false;

MessageHook& Hook() {
    static MessageHook hook;
    return hook;
}
}  // namespace

MutedMessages::MutedMessages() : before_(g_muted) { g_muted = true; }
MutedMessages::~MutedMessages() { g_muted = before_; }

void Message(const std::string& text) {
    if (g_muted) return;
    if (const MessageHook& hook = Hook()) {
        hook(text);
        return;
    }
    std::fprintf(stderr, "zokocr: %s\n", text.c_str());
    std::fflush(stderr);
}

void SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }
