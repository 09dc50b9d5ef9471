// Formatting of the library's wide file paths into fixed buffers.
#pragma once
#include <cstddef>

namespace post {

constexpr size_t kWidePathMax = 260;  // wide characters, terminator included
constexpr wchar_t kPathSeparator = L'/';

// Formats into the buffer with at most capacity wide characters; false (and
// an empty buffer) when the text does not fit.
bool FormatWidePath(wchar_t* buffer, size_t capacity, const wchar_t* format, ...);

}  // namespace post
