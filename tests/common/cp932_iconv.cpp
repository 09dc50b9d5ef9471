// CP932 through iconv: each call opens a converter, converts one character
// and closes it (tests convert a few hundred characters at most).
#include "tests/common/cp932_iconv.h"

#include <iconv.h>

#include <cstring>
#include <vector>

namespace cp932 {
namespace {
// Each public function funnels through Convert, which turns a failed open, a conversion error or
// unread input into an empty string. The callers then check the length of the result and report 0
// or "" for failure. SjisBytes puts the high byte first and drops it for codes below 0x100, and
// FromUnicode rebuilds codes by the same rule. The memcpy to and from UTF-32LE assumes a
// little-endian host.
std::string Convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    std::vector<char> input(in.begin(), in.end());
    // A two-byte code gets 16 + 2 * 4 = 24 bytes, well above the 4 that one UTF-32 character
    // takes.
    std::vector<char> output(16 + in.size() * 4);
    char* inp = input.data();
    size_t inLeft = input.size();
    char* outp = output.data();
    size_t outLeft = output.size();
    const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || inLeft != 0) return "";
    return std::string(output.data(), output.size() - outLeft);
}

std::string SjisBytes(uint16_t code) {
    std::string s;
    if (code >= 0x100) s += static_cast<char>(code >> 8);
    s += static_cast<char>(code & 0xFF);
    return s;
}
}  // namespace

char32_t ToUnicode(uint16_t code) {
    const std::string out = Convert("UTF-32LE", "CP932", SjisBytes(code));
    if (out.size() != 4) return 0;
    char32_t u = 0;
    std::memcpy(&u, out.data(), 4);
    return u;
}

uint16_t FromUnicode(char32_t u) {
    std::string in(4, '\0');
    std::memcpy(in.data(), &u, 4);
    const std::string out = Convert("CP932", "UTF-32LE", in);
    if (out.size() == 1) return static_cast<unsigned char>(out[0]);
    if (out.size() == 2)
        return static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
    return 0;
}

uint16_t FromUtf8(const std::string& utf8) {
    const std::string out = Convert("CP932", "UTF-8", utf8);
    // One-byte results are refused here, so ASCII text gives 0, whereas FromUnicode returns such
    // codes.
    if (out.size() != 2) return 0;
    return static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
}

std::string ToUtf8(uint16_t code) { return Convert("UTF-8", "CP932", SjisBytes(code)); }
}  // namespace cp932
