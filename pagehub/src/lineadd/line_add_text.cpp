// The messages of the table-line addition: written here in UTF-8, stored in
// the run's message field as Shift-JIS (CP932). Each text is converted once
// through iconv and kept for the life of the process, cut at a character
// boundary so that it fits the field with its zero byte.
#include <iconv.h>

#include <cstring>
#include <map>
#include <string>

#include "pagehub/src/lineadd/line_add.h"

namespace {

// Converts UTF-8 to CP932; the bytes that convert before a failure are kept.
std::string ToSjis(const char* utf8) {
    std::string out;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    char* in = const_cast<char*>(utf8);
    size_t inLeft = std::strlen(utf8);
    char buffer[4 * kLineAddMessageBytes];
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, &in, &inLeft, &dst, &dstLeft);
    iconv_close(cd);
    out.assign(buffer, static_cast<size_t>(dst - buffer));
    return out;
}

// Length of the longest prefix of Shift-JIS text below `limit` bytes that
// ends on a character boundary.
size_t CutAtCharacter(const std::string& sjis, size_t limit) {
    size_t i = 0;
    while (i < sjis.size()) {
        const unsigned char lead = static_cast<unsigned char>(sjis[i]);
        const bool twoBytes = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        const size_t step = twoBytes ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

}  // namespace

const char* LineAddMessageSjis(const char* utf8) {
    static std::map<const char*, std::string> converted;
    if (utf8 == nullptr) return "";
    auto found = converted.find(utf8);
    if (found != converted.end()) return found->second.c_str();
    std::string sjis = ToSjis(utf8);
    sjis.resize(CutAtCharacter(sjis, kLineAddMessageBytes - 1));
    return converted.emplace(utf8, std::move(sjis)).first->second.c_str();
}

void SetLineAddMessage(LineAddContext* context, const char* utf8) {
    if (context == nullptr || utf8 == nullptr) return;
    const char* sjis = LineAddMessageSjis(utf8);
    std::memset(context->message, 0, sizeof context->message);
    std::strncpy(context->message, sjis, sizeof context->message - 1);
}
