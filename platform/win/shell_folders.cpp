// Folder look-ups from the environment.
#include "platform/win/shell_folders.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Strips trailing slashes but stops at one character: "/tmp//" gives "/tmp", while "/" stays "/".
// Null gives an empty string.
std::string Trimmed(const char* value) {
    std::string s = value ? value : "";
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

std::string ZokDocumentsFolder() { return Trimmed(std::getenv("HOME")); }

std::string ZokTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return Trimmed(tmp && *tmp ? tmp : "/tmp");
}

ZOK_API void ZokOutputDebugString(const char* text) {
    if (text) std::fputs(text, stderr);
}
