// Masks of sloped ruled lines (see line_masks.h). The mask of a horizontal
// line spans the line's columns and the rows between its end points plus
// its thickness; in column i the line's top edge sits at row
// i x slope + 0.5 (truncated), counted from the top for a falling line and
// from the bottom for a rising one, and the thickness runs downwards from
// there. A vertical line is the same with rows and columns exchanged. The
// mask is clipped to the image; a mask left with no column or no row is
// not made, so that a line at or past the image's right or bottom edge
// measures nothing instead of dividing by zero.
#include "pagehub/src/colours/line_masks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pagehub/src/colours/colour_pixels.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kMaskRowAlignBits = 32;  // mask rows are padded to 4 bytes
constexpr int kBitsPerByte = 8;

bool BlackAt(const ZOK_IMAGE& image, int x, int y) {
    if (x < 0 || y < 0 || x >= ImageReadableWidth(image) || y >= image.height) return false;
    return ImageBit(image, x, y);
}

void SetMaskBit(ZOK_IMAGE* mask, int x, int y) {
    mask->data[static_cast<long>(y) * mask->bytesPerRow + x / kBitsPerByte] |=
        static_cast<uint8_t>(0x80 >> (x % kBitsPerByte));
}

// Allocates a cleared mask of width x height dots (both positive).
int AllocateMask(int width, int height, ZOK_IMAGE* mask) {
    const int bytesPerRow = (width + kMaskRowAlignBits - 1) / kMaskRowAlignBits * (kMaskRowAlignBits / kBitsPerByte);
    const size_t bytes = static_cast<size_t>(bytesPerRow) * static_cast<size_t>(height);
    auto* data = static_cast<uint8_t*>(ZOK2MemAlloc(bytes));
    if (data == nullptr) return kLineMaskNoMemory;
    std::memset(data, 0, bytes);
    *mask = ZOK_IMAGE{data, static_cast<int16_t>(width), static_cast<int16_t>(height),
                      static_cast<int16_t>(bytesPerRow)};
    return kLineMaskMade;
}

bool Usable(const ZOK_IMAGE& image) { return ImageReadableWidth(image) > 0; }
}  // namespace

int GetHLineColor(LineSpan line, int x0, int y0, const ZOK_IMAGE& image, ZOK_IMAGE* mask, LineMaskPlace* place) {
    if (mask == nullptr || place == nullptr) return kLineMaskEmpty;
    *mask = ZOK_IMAGE{};
    if (!Usable(image)) return kLineMaskEmpty;
    if (line.x1 > line.x2) std::swap(line.x1, line.x2), std::swap(line.y1, line.y2);
    const int w = line.width;
    const int left = x0 + line.x1;
    int maskWidth = line.x2 - line.x1 + 1;
    maskWidth = std::min(maskWidth, ImageReadableWidth(image) - left);
    const bool falls = line.y1 < line.y2;
    int maskHeight = std::abs(line.y2 - line.y1) + w;
    int top = y0 + (falls ? line.y1 : line.y2) - w / 2;
    top = std::max(top, 0);
    maskHeight = std::min(maskHeight, int{image.height} - top);
    if (maskWidth <= 0 || maskHeight <= 0) return kLineMaskEmpty;
    if (AllocateMask(maskWidth, maskHeight, mask) != kLineMaskMade) return kLineMaskNoMemory;
    const float slope = static_cast<float>(maskHeight - w) / static_cast<float>(maskWidth);
    for (int i = 0; i < maskWidth; ++i) {
        int r = static_cast<int>(static_cast<float>(i) * slope + 0.5f);
        if (!falls) r = maskHeight - w - r;
        for (int row = r; row < r + w; ++row) {
            if (row < 0 || row >= maskHeight) break;
            if (BlackAt(image, left + i, top + row)) SetMaskBit(mask, i, row);
        }
    }
    *place = LineMaskPlace{left, top, false};
    return kLineMaskMade;
}

int GetVLineColor(LineSpan line, int x0, int y0, const ZOK_IMAGE& image, ZOK_IMAGE* mask, LineMaskPlace* place) {
    if (mask == nullptr || place == nullptr) return kLineMaskEmpty;
    *mask = ZOK_IMAGE{};
    if (!Usable(image)) return kLineMaskEmpty;
    if (line.y1 > line.y2) std::swap(line.x1, line.x2), std::swap(line.y1, line.y2);
    const int w = line.width;
    const bool leansRight = line.x1 < line.x2;
    int maskWidth = std::abs(line.x2 - line.x1) + w;
    int left = x0 + (leansRight ? line.x1 : line.x2) - w / 2;
    left = std::max(left, 0);
    maskWidth = std::min(maskWidth, ImageReadableWidth(image) - left);
    const int top = y0 + line.y1;
    int maskHeight = line.y2 - line.y1 + 1;
    maskHeight = std::min(maskHeight, int{image.height} - top);
    if (maskWidth <= 0 || maskHeight <= 0) return kLineMaskEmpty;
    if (AllocateMask(maskWidth, maskHeight, mask) != kLineMaskMade) return kLineMaskNoMemory;
    const float slope = static_cast<float>(maskWidth - w) / static_cast<float>(maskHeight);
    for (int i = 0; i < maskHeight; ++i) {
        const int c = static_cast<int>(static_cast<float>(i) * slope + 0.5f);
        const int row = leansRight ? i : maskHeight - 1 - i;
        for (int column = c; column < c + w; ++column) {
            if (column < 0 || column >= maskWidth) break;
            if (BlackAt(image, left + column, top + row)) SetMaskBit(mask, column, row);
        }
    }
    *place = LineMaskPlace{left, top, true};
    return kLineMaskMade;
}

int GetLineColor(LineSpan line, int x0, int y0, const ZOK_IMAGE& image, ZOK_IMAGE* mask, LineMaskPlace* place) {
    const bool vertical = std::abs(line.x2 - line.x1) + 1 < std::abs(line.y2 - line.y1) + 1;
    return vertical ? GetVLineColor(line, x0, y0, image, mask, place) : GetHLineColor(line, x0, y0, image, mask, place);
}

void FreeLineMask(ZOK_IMAGE* mask) {
    if (mask == nullptr) return;
    ZOK2MemFree(mask->data);
    *mask = ZOK_IMAGE{};
}
