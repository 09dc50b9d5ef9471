// Conversions through iconv into UTF-16LE (the host order here). Invalid or
// cut-off input is replaced by U+FFFD and reading goes on after one byte.
#include "platform/basis/text/unicode_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/basis/process/memory.h"

namespace {
constexpr char16_t kReplacement = 0xFFFD;
constexpr uint32_t kCodePageUtf8 = 65001;
constexpr uint32_t kCodePageShiftJis = 932;
constexpr uint32_t kLastSymbolicCodePage = 3;  // 0 ANSI, 1 OEM, 2 Mac, 3 thread
constexpr uint16_t kSingleByteLimit = 0x100;
constexpr size_t kChunkUnits = 256;

std::string IconvName(uint32_t codePage) {
    if (codePage <= kLastSymbolicCodePage || codePage == kCodePageUtf8) return "UTF-8";
    if (codePage == kCodePageShiftJis) return "CP932";
    return "CP" + std::to_string(codePage);
}

// Converts `length` bytes into `out`; false when the code page is unknown.
bool ConvertToUtf16(const char* bytes, size_t length, const std::string& from, std::vector<char16_t>* out) {
    iconv_t cd = iconv_open("UTF-16LE", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    char16_t chunk[kChunkUnits];
    while (inLeft > 0) {
        char* dst = reinterpret_cast<char*>(chunk);
        size_t dstLeft = sizeof chunk;
        const size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        const int err = errno;
        out->insert(out->end(), chunk, chunk + (sizeof chunk - dstLeft) / sizeof(char16_t));
        if (r != static_cast<size_t>(-1)) continue;
        if (err == E2BIG) continue;
        // EILSEQ or EINVAL: one unreadable byte, replaced; reading goes on.
        out->push_back(kReplacement);
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return true;
}
}  // namespace

namespace tools {

char16_t* unicode(const char* text, uint32_t codePage) {
    if (!text) return nullptr;
    std::vector<char16_t> units;
    try {
        if (!ConvertToUtf16(text, std::strlen(text), IconvName(codePage), &units)) return nullptr;
    } catch (...) {
        return nullptr;
    }
    auto* result = static_cast<char16_t*>(ZOK2MemAlloc((units.size() + 1) * sizeof(char16_t)));
    if (!result) return nullptr;
    if (!units.empty()) std::memcpy(result, units.data(), units.size() * sizeof(char16_t));
    result[units.size()] = 0;
    return result;
}

char16_t unicode(uint16_t sjisCode) {
    if (sjisCode == 0) return 0;
    char bytes[2];
    size_t length = 0;
    if (sjisCode >= kSingleByteLimit) bytes[length++] = static_cast<char>(sjisCode >> 8);
    bytes[length++] = static_cast<char>(sjisCode & 0xFF);
    std::vector<char16_t> units;
    try {
        if (!ConvertToUtf16(bytes, length, "CP932", &units)) return kReplacement;
    } catch (...) {
        return kReplacement;
    }
    // One code is one character: anything else (a split or unassigned code) is unreadable.
    if (units.size() != 1 || units[0] == kReplacement) return kReplacement;
    return units[0];
}

void Delete(char16_t* text) { ZOK2MemFree(text); }

}  // namespace tools
