// Painting decoded rows into image rows (most significant bit leftmost):
// the row's span cleared, then its black runs set.
#include "kanji/imagelib/fax/fax_rows.h"

namespace fax {
namespace {

// Sets (black) or clears dots [from, to) of a row, counted from bit 0 of byte 0.
void FillDots(uint8_t* row, long from, long to, bool black) {
    if (from >= to) return;
    long first = from >> 3;
    const long last = (to - 1) >> 3;
    const uint8_t headMask = static_cast<uint8_t>(0xFF >> (from & 7));
    const uint8_t tailMask = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7)));
    if (first == last) {
        const uint8_t mask = headMask & tailMask;
        row[first] = black ? (row[first] | mask) : (row[first] & ~mask);
        return;
    }
    row[first] = black ? (row[first] | headMask) : (row[first] & ~headMask);
    for (++first; first < last; ++first) row[first] = black ? 0xFF : 0x00;
    row[last] = black ? (row[last] | tailMask) : (row[last] & ~tailMask);
}

}  // namespace

// The whole span is cleared once, then only the black runs are set.
void PaintRow(uint8_t* row, int x, int width, const ChangeList& changes) {
    const int* pos = changes.data();
    const size_t count = changes.count();
    FillDots(row, x, static_cast<long>(x) + width, false);
    for (size_t i = 0; i < count; i += 2) {
        const long end = i + 1 < count ? pos[i + 1] : width;
        FillDots(row, x + pos[i], x + end, true);
    }
}

}  // namespace fax
