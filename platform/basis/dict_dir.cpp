// The dictionary directory, found once per call from the environment or from
// the location of this library (dladdr), and the wide/UTF-8 conversions used
// where a wide path is opened.
#include "platform/basis/dict_dir.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {
// Owns the text behind the pointer that ZOK2GetZOK_DICT_DIR returns; the next call that finds a
// directory overwrites it, so a caller keeping the path must copy it.
std::wstring g_dictDirWide;

std::string DirectoryOfThisLibrary() {
    Dl_info info{};
    // The address of a function defined here makes dladdr report the module holding this code,
    // which need not be the host program.
    if (dladdr(reinterpret_cast<void*>(&ZOK2GetZOK_DICT_DIR), &info) == 0 || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash);
}

// Encodes one code point in one to four bytes; U+3042 becomes E3 81 82. Values from 0x110000 up
// become '?'.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += '?';
    }
}
}  // namespace

namespace basis {

// The environment variable wins when set and not empty, then "dic" beside this library, then the
// built-in default if one was compiled in. Whether the directory exists is not checked.
std::string DictionaryDirUtf8() {
    if (const char* env = std::getenv("ZOK_DICT_DIR"); env && *env) {
        std::string dir = env;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    std::string own = DirectoryOfThisLibrary();
    if (!own.empty()) return own + "/dic";
#ifdef ZOK_DEFAULT_DIC_DIR
    return ZOK_DEFAULT_DIC_DIR;
#else
    return {};
#endif
}

std::string WideToUtf8(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    for (; *text; ++text) AppendUtf8(out, static_cast<char32_t>(*text));
    return out;
}

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes, or -1 for a byte that
        // cannot start a character. For E3, E3 >> 4 is 14, so extra is 2 and the mask 0x3F >> 2
        // keeps the low four bits, 3.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        char32_t c = extra <= 0 ? lead : (lead & (0x3F >> extra));
        bool valid = extra >= 0;
        for (int k = 1; valid && k <= extra; ++k) {
            if (i + k >= text.size()) {
                valid = false;
                break;
            }
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        // Skips just the one byte, so the bytes after a broken lead are decoded afresh: E3 41
        // gives "?A", not a lost "A".
        if (!valid) {
            out += L'?';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace basis

ZOK_API const wchar_t* ZOK2GetZOK_DICT_DIR() {
    const std::string dir = basis::DictionaryDirUtf8();
    // Returns before the assignment, so a failed lookup leaves an earlier pointer's text intact.
    if (dir.empty()) return nullptr;
    g_dictDirWide = basis::Utf8ToWide(dir);
    return g_dictDirWide.c_str();
}
