// The frame of a JPEG stream (pdf_writer.h): its first start-of-frame
// marker, found by walking the marker segments from the start of image.
// The host program checks a background with it before the PDF module
// embeds the bytes as they stand.
#include <cstddef>
#include <string>

#include "zokocr/output/pdf/pdf_writer.h"

namespace {

// JPEG markers: a segment starts with 0xFF and its code; the start-of-frame
// codes are 0xC0-0xCF except DHT (C4), JPG (C8) and DAC (CC).
constexpr unsigned kMarkerStart = 0xFF;
constexpr unsigned kStartOfImage = 0xD8;
constexpr unsigned kStartOfScan = 0xDA;
constexpr unsigned kFirstFrame = 0xC0;
constexpr unsigned kLastFrame = 0xCF;
constexpr unsigned kHuffmanTable = 0xC4;
constexpr unsigned kExtension = 0xC8;
constexpr unsigned kArithmeticTable = 0xCC;
constexpr unsigned kFirstRestart = 0xD0;
constexpr unsigned kLastRestart = 0xD7;
constexpr unsigned kTemporary = 0x01;
constexpr size_t kFrameBytes = 8;  // length, precision, height, width, components


unsigned ByteAt(const std::string& s, size_t i) { return static_cast<unsigned char>(s[i]); }
unsigned Word(const std::string& s, size_t i) { return ByteAt(s, i) << 8 | ByteAt(s, i + 1); }

}  // namespace

bool ReadJpegFrame(const std::string& jpeg, JpegFrame* out) {
    if (!out || jpeg.size() < 2 || ByteAt(jpeg, 0) != kMarkerStart || ByteAt(jpeg, 1) != kStartOfImage) return false;
    size_t at = 2;
    while (at + 1 < jpeg.size()) {
        if (ByteAt(jpeg, at) != kMarkerStart) return false;
        const unsigned code = ByteAt(jpeg, at + 1);
        if (code == kMarkerStart) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if ((code >= kFirstRestart && code <= kLastRestart) || code == kTemporary) continue;
        if (code == kStartOfScan || at + 2 > jpeg.size()) return false;
        const size_t length = Word(jpeg, at);
        if (length < 2 || at + length > jpeg.size()) return false;
        if (code >= kFirstFrame && code <= kLastFrame && code != kHuffmanTable && code != kExtension &&
            code != kArithmeticTable) {
            if (length < kFrameBytes) return false;
            out->height = static_cast<int>(Word(jpeg, at + 3));
            out->width = static_cast<int>(Word(jpeg, at + 5));
            out->components = static_cast<int>(ByteAt(jpeg, at + 7));
            return out->width > 0 && out->height > 0 && out->components > 0;
        }
        at += length;
    }
    return false;
}
