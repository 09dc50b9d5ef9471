// One-line message output with an optional capture hook.
#include "platform/win/message_box.h"

#include <cstdio>

namespace {
ZokMessageBoxHook g_hook = nullptr;
}

ZOK_API void ZokMessageBox(const char* text, const char* caption) {
    if (g_hook) {
        // The hook gets empty strings in place of null, so it can read both without checks; the
        // pointers are the caller's and no copy is made here.
        g_hook(text ? text : "", caption ? caption : "");
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
}

ZOK_API ZokMessageBoxHook ZokSetMessageBoxHook(ZokMessageBoxHook hook) {
    ZokMessageBoxHook previous = g_hook;
    g_hook = hook;
    return previous;
}
