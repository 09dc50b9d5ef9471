// Shift-JIS to Unicode through iconv: the JIS mapping first (so 0x8160 is
// WAVE DASH, 0x817C MINUS SIGN, 0x8191/0x8192 the Latin-1 cent and pound,
// 0x81CA NOT SIGN), then CP932 for the vendor rows the JIS table lacks.
#include "tools/glyphs/glyphs.h"

#include <iconv.h>

#include <mutex>

namespace zokglyphs {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

char32_t Convert(iconv_t cd, uint16_t code) {
  if (cd == kNoConverter) return 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset after a failed call
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  size_t inLen = code > 0xFF ? 2 : 1;
  char* inPtr = code > 0xFF ? in : in + 1;
  unsigned char out[8] = {};
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLen = sizeof(out);
  size_t r = iconv(cd, &inPtr, &inLen, &outPtr, &outLen);
  if (r == static_cast<size_t>(-1) || inLen != 0 || outLen != sizeof(out) - 4) return 0;
  return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                               (static_cast<uint32_t>(out[3]) << 24));
}

}  // namespace

char32_t SjisToUnicode(uint16_t code) {
  // Conversion is cheap but iconv_open is not; cache the whole code space.
  static std::once_flag once;
  static std::vector<char32_t> table;
  std::call_once(once, [] {
    table.assign(0x10000, 0);
    iconv_t jis = iconv_open("UTF-32LE", "SHIFT_JIS");
    iconv_t cp932 = iconv_open("UTF-32LE", "CP932");
    for (uint32_t c = 0x8140; c <= 0xFCFC; ++c) {
      const uint8_t lo = c & 0xFF;
      if (lo < 0x40 || lo == 0x7F || lo > 0xFC) continue;
      char32_t u = Convert(jis, static_cast<uint16_t>(c));
      if (u == 0) u = Convert(cp932, static_cast<uint16_t>(c));
      table[c] = u;
    }
    // ASCII and half-width katakana: one byte codes.
    for (uint32_t c = 0x20; c < 0x7F; ++c) table[c] = c;
    for (uint32_t c = 0xA1; c <= 0xDF; ++c) table[c] = 0xFF61 + (c - 0xA1);
    if (jis != kNoConverter) iconv_close(jis);
    if (cp932 != kNoConverter) iconv_close(cp932);
  });
  return table[code];
}

std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

}  // namespace zokglyphs
