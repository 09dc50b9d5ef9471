// Wide path formatting: vswprintf into the caller's buffer; a path that would
// be cut short is refused rather than opened under a truncated name.
#include "post/path_format.h"

#include <cstdarg>
#include <cwchar>

namespace post {

bool FormatWidePath(wchar_t* buffer, size_t capacity, const wchar_t* format, ...) {
    if (!buffer || capacity == 0 || !format) return false;
    va_list args;
    va_start(args, format);
    const int n = std::vswprintf(buffer, capacity, format, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) >= capacity) {
        buffer[0] = L'\0';
        return false;
    }
    return true;
}

}  // namespace post
