// Reading the dots of the table box for the component tracing: a dot within
// kLineEraseBand dots of a ruled line counts as white, so that the tracing
// sees only what lies in the cells. With few ruled lines each read searches
// them; with many, the box's bytes are copied once with the bands erased.
// Every read stays inside the page: a dot outside it reads white.
#include <algorithm>
#include <cstring>

#include "pagehub/src/lineadd/line_add.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kBitsPerByte = 8;
constexpr unsigned kTopBit = 0x80u;

int PageDot(const LineAddContext& c, int x, int y) {
    if (x < 0 || x >= c.width || y < 0 || y >= c.height) return 0;
    const int byte = x / kBitsPerByte;
    if (byte >= c.bytesPerRow) return 0;
    return (c.rows[static_cast<size_t>(y) * c.bytesPerRow + byte] >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1;
}

bool NearKnownLine(const LineAddContext& c, int x, int y) {
    const LineAddBox* lines = TaggedBoxes(c.knownLines);
    for (int i = 0; i < c.knownLines.count; ++i) {
        const LineAddBox& l = lines[i];
        if (l.x1 - kLineEraseBand <= x && x <= l.x2 + kLineEraseBand && l.y1 - kLineEraseBand <= y &&
            y <= l.y2 + kLineEraseBand)
            return true;
    }
    return false;
}

// Byte columns and rows of the erased copy.
int CopyFirstByte(const LineAddContext& c) { return c.left / kBitsPerByte; }
int CopyBytesPerRow(const LineAddContext& c) { return c.right / kBitsPerByte - c.left / kBitsPerByte + 1; }
int CopyRows(const LineAddContext& c) { return c.bottom - c.top + 1; }

// Copies the byte columns left / 8 to right / 8 of the rows top to bottom;
// bytes and rows past the page stay white, and so do the dots left of the
// box in the first byte and right of it in the last.
int CopyTableBoxImage(LineAddContext* c) {
    const int bytes = CopyBytesPerRow(*c);
    const int rowsOut = CopyRows(*c);
    const size_t total = static_cast<size_t>(bytes) * static_cast<size_t>(rowsOut);
    auto* copy = static_cast<uint8_t*>(ZOK2MemAlloc(total));
    if (copy == nullptr) {
        SetLineAddMessage(c, "画像領域のコピー：メモリ確保に失敗しました");
        return kStatusFailure;
    }
    std::memset(copy, 0, total);
    const int first = CopyFirstByte(*c);
    const int usable = std::max(0, std::min(bytes, c->bytesPerRow - first));
    const uint8_t firstMask = static_cast<uint8_t>(0xFFu >> (c->left % kBitsPerByte));
    const uint8_t lastMask = static_cast<uint8_t>(0xFFu << (kBitsPerByte - 1 - c->right % kBitsPerByte));
    for (int r = 0; r < rowsOut; ++r) {
        const int y = c->top + r;
        if (y >= c->height) break;
        uint8_t* out = copy + static_cast<size_t>(r) * bytes;
        if (usable > 0) std::memcpy(out, c->rows + static_cast<size_t>(y) * c->bytesPerRow + first, usable);
        out[0] &= firstMask;
        out[bytes - 1] &= lastMask;
    }
    c->erased = copy;
    return kStatusOk;
}

}  // namespace

int ValidateLineAddContext(LineAddContext* c) {
    if (c == nullptr) return -1;
    const char* message = nullptr;
    if (c->rows == nullptr) message = "画像データのポインタが不正です";
    else if (c->width <= 0) message = "画像データの幅が不正です";
    else if (c->height <= 0) message = "画像データの高さが不正です";
    else if (c->bytesPerRow <= 0) message = "画像データの幅方向のバイト数が不正です";
    else if (c->left < 0) message = "矩形領域の左位置の値が不正です";
    else if (c->top < 0) message = "矩形領域の上位置の値が不正です";
    else if (c->right <= 0) message = "矩形領域の右位置の値が不正です(right < 0)";
    else if (c->bottom <= 0) message = "矩形領域の下位置の値が不正です";
    else if (c->left > c->width) message = "矩形領域の左位置の値が不正です";
    else if (c->top > c->height) message = "矩形領域の上位置の値が不正です";
    else if (c->right > c->width) message = "矩形領域の右位置の値が不正です(right > width)";
    else if (c->bottom > c->height) message = "矩形領域の下位置の値が不正です";
    if (message == nullptr) return 1;
    SetLineAddMessage(c, message);
    return -1;
}

int GetTableDot(LineAddContext* c, int x, int y, int* out) {
    if (ValidateLineAddContext(c) != 1) return kStatusBadArgument;
    if (out == nullptr) {
        SetLineAddMessage(c, "ドット値受取用領域のポインタが不正です");
        return kStatusBadArgument;
    }
    *out = 0;
    if (x < c->left || x > c->right || y < c->top || y > c->bottom) return kStatusOk;
    if (x >= c->width || y >= c->height) return kStatusOk;
    if (c->erased != nullptr) {
        const int bx = x / kBitsPerByte - CopyFirstByte(*c);
        const uint8_t byte = c->erased[static_cast<size_t>(y - c->top) * CopyBytesPerRow(*c) + bx];
        *out = (byte >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1;
        return kStatusOk;
    }
    *out = NearKnownLine(*c, x, y) ? 0 : PageDot(*c, x, y);
    return kStatusOk;
}

int EraseKnownLines(LineAddContext* c) {
    if (c == nullptr) return kStatusBadArgument;
    if (c->knownLines.count <= kEraseCopyThreshold) return kStatusOk;
    const int status = CopyTableBoxImage(c);
    if (status != kStatusOk) return status;
    const int bytes = CopyBytesPerRow(*c);
    const int x0 = CopyFirstByte(*c) * kBitsPerByte;
    const int x9 = x0 + bytes * kBitsPerByte - 1;
    const int y9 = c->top + CopyRows(*c) - 1;
    const LineAddBox* lines = TaggedBoxes(c->knownLines);
    for (int i = 0; i < c->knownLines.count; ++i) {
        const LineAddBox& l = lines[i];
        const int ex1 = std::max(x0, l.x1 - kLineEraseBand), ex2 = std::min(x9, l.x2 + kLineEraseBand);
        const int ey1 = std::max(c->top, l.y1 - kLineEraseBand), ey2 = std::min(y9, l.y2 + kLineEraseBand);
        for (int y = ey1; y <= ey2; ++y) {
            uint8_t* row = c->erased + static_cast<size_t>(y - c->top) * bytes;
            for (int x = ex1; x <= ex2; ++x) row[(x - x0) / kBitsPerByte] &= ~(kTopBit >> ((x - x0) % kBitsPerByte));
        }
    }
    return kStatusOk;
}
