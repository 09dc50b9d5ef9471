// No keyboard is read on this platform; the log level comes from
// ZOK_LOG_LEVEL, parsed strictly so that a stray value leaves the log off.
#include "platform/win/keyboard.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
constexpr const char* kLevelVariable = "ZOK_LOG_LEVEL";
constexpr int kNoLevel = -1;
constexpr int kDecimal = 10;
}  // namespace

ZOK_API int ZokGetLogLevelFromKeys() {
    const char* text = std::getenv(kLevelVariable);
    if (!text || !*text) return kNoLevel;
    char* end = nullptr;
    errno = 0;
    const long level = std::strtol(text, &end, kDecimal);
    if (end == text || *end != '\0' || errno == ERANGE || level < INT_MIN || level > INT_MAX) return kNoLevel;
    return static_cast<int>(level);
}
