// The operating-system version in the layout of the Windows version word:
// bits 0-7 major, bits 8-15 minor, bits 16-31 build. Here the numbers are
// the kernel release's first three (6.1.0-18 gives major 6, minor 1, build 0).
#pragma once
#include <cstdint>
#include "platform/export.h"

namespace tools {
ZOK_VISIBLE uint32_t GetOSVersion();
// The word for a release string such as "6.1.0-18-amd64"; missing numbers
// are 0 and each number is capped at its field's width.
ZOK_VISIBLE uint32_t PackOSVersion(const char* release);
}  // namespace tools
