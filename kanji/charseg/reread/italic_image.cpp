// Bit work of italic recognition on 1-bit images (most significant bit
// leftmost, 1 = black). Shifts move one dot at a time through a row copy,
// which is simple and fast enough for the few boxes of one run.
#include "kanji/charseg/reread/italic_image.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/basis/process/memory.h"

namespace {
constexpr int kBitsPerByte = 8;
constexpr int kRowAlignBytes = 4;  // rows padded to whole 32-bit words
constexpr double kRound = 0.5;

// Dots outside the image read as white, so callers may pass a box that reaches over the edge. For
// x = 10 the byte is 1 and the shift is 7 - 2 = 5.
bool Dot(const ZOK_IMAGE& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    return (image.data[y * image.bytesPerRow + x / kBitsPerByte] >> (7 - x % kBitsPerByte)) & 1;
}

// Does no range check, unlike Dot; the caller must keep x and y inside the image.
void SetDot(ZOK_IMAGE& image, int x, int y) {
    image.data[y * image.bytesPerRow + x / kBitsPerByte] |= uint8_t(0x80 >> (x % kBitsPerByte));
}

// The shift of a row `fromBottom` rows above the bottom row of `rows` rows.
int ShiftAt(int fromBottom, int rows, int shear) {
    // A single row would make the step below zero and the division by it invalid.
    if (rows <= 1 || shear <= 0) return 0;
    // The number of rows per dot of shift. With 21 rows and a shear of 4 the step is 5: the bottom
    // row moves 0, the row 3 above it int(0.6 + 0.5) = 1, and the top row 4.
    const double step = double(rows - 1) / shear;
    return int(fromBottom / step + kRound);
}
}  // namespace

// Header and dots share one block, zeroed so that the image starts white. The size limit keeps
// width and height within their 16-bit fields. A width of 33 gives (33 + 31) / 32 * 4 = 8 bytes
// per row.
ZOK_IMAGE* NewBitImage(int width, int height) {
    if (width < 0 || height < 0 || width > INT16_MAX || height > INT16_MAX) return nullptr;
    const int stride = (width + 31) / 32 * kRowAlignBytes;
    const size_t bytes = sizeof(ZOK_IMAGE) + size_t(stride) * size_t(height);
    void* block = ZOK2MemAlloc(bytes);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, bytes);
    auto* image = static_cast<ZOK_IMAGE*>(block);
    image->data = reinterpret_cast<uint8_t*>(image + 1);
    image->width = int16_t(width);
    image->height = int16_t(height);
    image->bytesPerRow = int16_t(stride);
    return image;
}

// The dots go with the header, so data must not be freed separately or used afterwards.
void FreeBitImage(ZOK_IMAGE* image) { ZOK2MemFree(image); }

// Padding by whole bytes lets rows be copied without shifting bits: the old column x becomes x + 8
// * padBytes. The caller frees the result with FreeBitImage.
ZOK_IMAGE* PadImageLeft(const ZOK_IMAGE* image, int padBytes) {
    if (image == nullptr || image->data == nullptr || padBytes < 0) return nullptr;
    ZOK_IMAGE* work = NewBitImage(image->width + kBitsPerByte * padBytes, image->height);
    if (work == nullptr) return nullptr;
    const int rowBytes = (image->width + 7) / kBitsPerByte;
    const int tailBits = image->width % kBitsPerByte;
    // Keeps the bits past the width white in the copy, whatever the source holds there. A width of
    // 10 has 2 tail bits and gives the mask 0xC0.
    const uint8_t lastMask = tailBits ? uint8_t(0xFF << (kBitsPerByte - tailBits)) : 0xFF;
    for (int y = 0; y < image->height; ++y) {
        uint8_t* to = work->data + y * work->bytesPerRow + padBytes;
        // Copies only the bytes that hold dots, because the two images may have different row
        // lengths.
        std::memcpy(to, image->data + y * image->bytesPerRow, rowBytes);
        if (rowBytes > 0) to[rowBytes - 1] &= lastMask;
    }
    return work;
}

// Works in place and leaves the bottom row where it is. Dots pushed past the left edge are lost,
// so ink near that edge needs white columns before it, such as PadImageLeft adds.
void ShearRowsLeft(ZOK_IMAGE* image, int shear) {
    if (image == nullptr || shear <= 0) return;
    const int h = image->height;
    std::vector<uint8_t> row(image->bytesPerRow);
    for (int r = 0; r < h; ++r) {
        const int s = ShiftAt(h - 1 - r, h, shear);
        if (s <= 0) continue;
        uint8_t* line = image->data + r * image->bytesPerRow;
        // Dots are only ORed into the buffer, so it must be cleared of the previous row first.
        std::memset(row.data(), 0, row.size());
        for (int x = s; x < image->width; ++x)
            if ((line[x / kBitsPerByte] >> (7 - x % kBitsPerByte)) & 1)
                row[(x - s) / kBitsPerByte] |= uint8_t(0x80 >> ((x - s) % kBitsPerByte));
        std::memcpy(line, row.data(), row.size());
    }
}

// Moves rows to the right, the opposite way to ShearRowsLeft. The result is wider by the shear,
// which is the top row's shift, so no dot of the box is cut off. The source stays unchanged and
// the caller frees the result.
ZOK_IMAGE* UnshearBox(const ZOK_IMAGE* source, const ZOK_RECT& box, int shear) {
    if (source == nullptr || box.width < 0 || box.height < 0) return nullptr;
    const int extra = shear > 0 ? shear : 0;
    ZOK_IMAGE* out = NewBitImage(box.width + extra, box.height);
    if (out == nullptr) return nullptr;
    const int hb = box.height;
    for (int r = 0; r < hb; ++r) {
        const int s = ShiftAt(hb - 1 - r, hb, shear);
        for (int x = 0; x < box.width; ++x)
            if (Dot(*source, box.x + x, box.y + r)) SetDot(*out, x + s, r);
    }
    return out;
}

// Counts the black dots of each column of rect; columns outside the image count 0. The counts
// follow the header in the same block, so one FreeProfileGrid releases both.
ProfileGrid* NewProfileGrid(const ZOK_IMAGE* image, const ZOK_RECT& rect) {
    if (image == nullptr || rect.width <= 0) return nullptr;
    auto* grid = static_cast<ProfileGrid*>(ZOK2MemAlloc(sizeof(ProfileGrid) + sizeof(int) * rect.width));
    if (grid == nullptr) return nullptr;
    grid->columns = rect.width;
    grid->counts = reinterpret_cast<int*>(grid + 1);
    for (int c = 0; c < rect.width; ++c) {
        int n = 0;
        for (int r = 0; r < rect.height; ++r) n += Dot(*image, rect.x + c, rect.y + r);
        grid->counts[c] = n;
    }
    return grid;
}

void FreeProfileGrid(ProfileGrid* grid) { ZOK2MemFree(grid); }

// Mean size of the changes between neighbouring columns. Counts of 0, 5, 5, 1 change by 5, 0 and
// 4, which gives 9 / 2 = 4.5. A flat profile or a single column gives 0.
double ProfileStepMeasure(const ProfileGrid& grid) {
    long sum = 0;
    int steps = 0;
    for (int c = 1; c < grid.columns; ++c) {
        const int d = std::abs(grid.counts[c] - grid.counts[c - 1]);
        // Equal neighbours are left out of the mean, so blank margins do not lower it.
        if (d == 0) continue;
        sum += d;
        ++steps;
    }
    return steps ? double(sum) / steps : 0.0;
}

int IsItalic(const ZOK_IMAGE* unsheared, const ZOK_IMAGE* sheared) {
    if (unsheared == nullptr || sheared == nullptr) return 0;
    ProfileGrid* before = NewProfileGrid(unsheared, ZOK_RECT{0, 0, unsheared->width, unsheared->height});
    ProfileGrid* after = NewProfileGrid(sheared, ZOK_RECT{0, 0, sheared->width, sheared->height});
    int italic = 0;
    if (before && after) {
        const double u = ProfileStepMeasure(*before), s = ProfileStepMeasure(*after);
        // The sheared profile must have steps more than a tenth larger. With u = 4, s = 4.5 passes
        // (44 < 45) and s = 4.25 does not (44 against 42.5). A flat unsheared profile is refused,
        // since any step at all would beat it.
        italic = (u != 0.0 && u * 11 < s * 10) ? 1 : 0;
    }
    FreeProfileGrid(before);
    FreeProfileGrid(after);
    return italic;
}

// Scans column by column, so the first dot found is the leftmost. A null or blank image gives -1.
int LeftmostInkColumn(const ZOK_IMAGE* image) {
    if (image == nullptr) return -1;
    for (int x = 0; x < image->width; ++x)
        for (int y = 0; y < image->height; ++y)
            if (Dot(*image, x, y)) return x;
    return -1;
}

// The column returned is itself inked, so the ink is right - left + 1 columns wide. Test for -1
// before using that, as a blank image would otherwise come out 1 wide.
int RightmostInkColumn(const ZOK_IMAGE* image) {
    if (image == nullptr) return -1;
    for (int x = image->width - 1; x >= 0; --x)
        for (int y = 0; y < image->height; ++y)
            if (Dot(*image, x, y)) return x;
    return -1;
}
