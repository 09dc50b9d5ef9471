// Reads the kernel release with uname and packs its leading numbers.
#include "platform/basis/process/os_version.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstring>

namespace {
constexpr uint32_t kByteField = 0xFF;
constexpr uint32_t kWordField = 0xFFFF;
constexpr int kMinorShift = 8;
constexpr int kBuildShift = 16;

// Reads one decimal number at *p (capped at `cap`) and moves past it and one '.'.
uint32_t ReadNumber(const char*& p, uint32_t cap) {
    uint32_t value = 0;
    bool any = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        any = true;
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        if (value > cap) value = cap;
        ++p;
    }
    if (!any) {
        p += std::strlen(p);  // no number here: this and the later numbers count as missing
    } else if (*p == '.') {
        ++p;
    }
    return value;
}
}  // namespace

namespace tools {

uint32_t PackOSVersion(const char* release) {
    if (!release) return 0;
    const char* p = release;
    const uint32_t major = ReadNumber(p, kByteField);
    const uint32_t minor = ReadNumber(p, kByteField);
    const uint32_t build = ReadNumber(p, kWordField);
    return major | (minor << kMinorShift) | (build << kBuildShift);
}

uint32_t GetOSVersion() {
    utsname name{};
    if (uname(&name) != 0) return 0;
    return PackOSVersion(name.release);
}

}  // namespace tools
