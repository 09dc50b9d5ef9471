// The binary image is the system's (ZOKGetMImagePtr): read in place, rows
// top-down, one bit a dot with black set, most significant bit first.
#include "zokocr/reading/white_on_black.h"

#include <algorithm>

namespace {
constexpr int kWhiteOnBlackBox = 1;  // box type of a white-on-black candidate area
constexpr int kBitsPerByte = 8;
}  // namespace

bool MostlyBlack(const ZOK_RECT& rect) {
    ZOK_IMAGE* image = nullptr;
    if (ZOKGetMImagePtr(&image) == nullptr || image == nullptr || image->data == nullptr) return false;
    const int x1 = std::max<int>(rect.x, 0), y1 = std::max<int>(rect.y, 0);
    const int x2 = std::min<int>(rect.x + rect.width, image->width);
    const int y2 = std::min<int>(rect.y + rect.height, image->height);
    if (x2 <= x1 || y2 <= y1) return false;
    long black = 0;
    for (int y = y1; y < y2; ++y) {
        const uint8_t* row = image->data + static_cast<size_t>(y) * image->bytesPerRow;
        for (int x = x1; x < x2; ++x) black += (row[x / kBitsPerByte] >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1;
    }
    const long area = static_cast<long>(x2 - x1) * (y2 - y1);
    return 2 * black > area;
}

void MarkWhiteOnBlack(const ZOK_RECT& rect) {
    if (!MostlyBlack(rect)) return;
    ZOK_RECT box = rect;
    ZOKAddRect(&box, kWhiteOnBlackBox);
}
