// Unicode to Shift-JIS for the page setter's truth, and UTF-8 decoding.
// iconv's CP932 encoder decides; where it has no code (the JIS-only
// mappings that SjisToUnicode prefers, such as WAVE DASH for 0x8160), the
// inverse of SjisToUnicode's table answers, so decoding and encoding meet.
#include <iconv.h>

#include <mutex>
#include <unordered_map>

#include "tools/glyphs/page_setter.h"

namespace zokglyphs {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr char32_t kMaxScalar = 0x10FFFF;

// Returns 0 for no code. A single output byte is the code itself; two bytes are joined lead first,
// so 0x82 0xA0 becomes 0x82A0.
uint16_t EncodeCp932(iconv_t cd, char32_t cp) {
  if (cd == kNoConverter) return 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // The bytes are laid out low first by hand to match the UTF-32LE the encoder is opened with,
  // whatever the host's byte order.
  char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
  char* inPtr = in;
  size_t inLen = sizeof(in);
  unsigned char out[4] = {};
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLen = sizeof(out);
  if (iconv(cd, &inPtr, &inLen, &outPtr, &outLen) == static_cast<size_t>(-1) || inLen != 0) return 0;
  const size_t n = sizeof(out) - outLen;
  if (n == 1) return out[0];
  if (n == 2) return static_cast<uint16_t>(out[0] << 8 | out[1]);
  return 0;
}

}  // namespace

uint16_t UnicodeToSjis(char32_t cp) {
  if (cp == 0 || cp > kMaxScalar) return 0;
  // One lock covers the first-call setup and each conversion, because an iconv descriptor carries
  // state and must not be used by two threads at once.
  static std::mutex lock;
  static iconv_t encoder = kNoConverter;
  static bool opened = false;
  static std::unordered_map<char32_t, uint16_t> inverse;
  std::lock_guard<std::mutex> hold(lock);
  if (!opened) {
    opened = true;
    encoder = iconv_open("CP932", "UTF-32LE");
    // Counting down lets a lower code overwrite a higher one that decodes to the same character.
    for (uint32_t c = 0xFCFC; c >= 0x20; --c) {  // lowest code wins
      const char32_t u = SjisToUnicode(static_cast<uint16_t>(c));
      if (u != 0) inverse[u] = static_cast<uint16_t>(c);
    }
  }
  if (const uint16_t code = EncodeCp932(encoder, cp); code != 0) return code;
  const auto it = inverse.find(cp);
  return it == inverse.end() ? 0 : it->second;
}

// Strict: stops with false at the first malformed sequence, leaving in out the characters decoded
// before it. Empty text gives true and an empty result.
bool DecodeUtf8(const std::string& text, std::u32string* out) {
  if (!out) return false;
  out->clear();
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The shift leaves only the lead byte's payload bits: for E3 81 82 the mask is 0x0F, giving
    // 0x3, then 0xC1, then 0x3042.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest value each length may carry, indexed by length; C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length] || cp > kMaxScalar || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out->push_back(cp);
    i += length;
  }
  return true;
}

}  // namespace zokglyphs
