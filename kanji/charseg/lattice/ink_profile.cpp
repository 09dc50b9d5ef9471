// Column and row profiles (see ink_profile.h). The column profile tests
// dot by dot through the bit table; the row profile counts whole bytes
// through the bit-count table and masks the partial bytes at both ends.
#include "kanji/charseg/lattice/ink_profile.h"

#include <algorithm>

#include "platform/basis/images/bit_tables.h"

namespace {

constexpr int kBitsPerByte = 8;

struct Span {
    int x1, y1, x2, y2;
};

// The box clipped to the image; false when nothing is left.
bool Clip(const _BSBOX* box, const ZOK_IMAGE* image, Span* s) {
    if (!box || !image || !image->data || image->width <= 0 || image->height <= 0) return false;
    s->x1 = std::max<int>(box->x1, 0);
    s->y1 = std::max<int>(box->y1, 0);
    s->x2 = std::min<int>(box->x2, image->width - 1);
    s->y2 = std::min<int>(box->y2, image->height - 1);
    return s->x1 <= s->x2 && s->y1 <= s->y2;
}

bool Black(const uint8_t* row, int x) { return (row[x / kBitsPerByte] & ZOK_bit[x % kBitsPerByte]) != 0; }

int RowCount(const uint8_t* row, int x1, int x2) {
    int count = 0;
    int x = x1;
    while (x <= x2 && x % kBitsPerByte != 0) count += Black(row, x++) ? 1 : 0;
    for (; x + kBitsPerByte - 1 <= x2; x += kBitsPerByte) count += ZOK_add_table[row[x / kBitsPerByte]];
    while (x <= x2) count += Black(row, x++) ? 1 : 0;
    return count;
}

}  // namespace

void CsColumnProfile(const _BSBOX* box, const ZOK_IMAGE* image, int16_t* profile) {
    Span s{};
    if (!profile || !Clip(box, image, &s)) return;
    for (int y = s.y1; y <= s.y2; ++y) {
        const uint8_t* const row = image->data + static_cast<long>(y) * image->bytesPerRow;
        for (int x = s.x1; x <= s.x2; ++x)
            if (Black(row, x)) ++profile[x - box->x1];
    }
}

void CsRowProfile(const _BSBOX* box, const ZOK_IMAGE* image, int16_t* profile) {
    Span s{};
    if (!profile || !Clip(box, image, &s)) return;
    for (int y = s.y1; y <= s.y2; ++y) {
        const uint8_t* const row = image->data + static_cast<long>(y) * image->bytesPerRow;
        profile[y - box->y1] = static_cast<int16_t>(profile[y - box->y1] + RowCount(row, s.x1, s.x2));
    }
}
