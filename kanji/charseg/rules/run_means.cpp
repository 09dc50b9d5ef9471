// Mean number of black runs crossed per row or per column of a box, which
// tells the box cutter whether a box holds several characters.
//
// Rows are walked a byte at a time through the run table of byte values;
// the first and last byte are masked to the box, and a run that goes on
// from the last dot of one byte into the first dot of the next counts once.
// Columns count the rows at which a black run starts.
#include "kanji/charseg/rules/rule_strokes.h"

#include "kanji/imagelib/image/byte_tables.h"

namespace {

constexpr int kFirstDot = 0x80;
constexpr int kLastDot = 0x01;

int RowRuns(const uint8_t* row, int x1, int x2) {
    const int firstByte = x1 / kBitsPerByte;
    const int lastByte = x2 / kBitsPerByte;
    int runs = 0;
    bool carried = false;
    for (int b = firstByte; b <= lastByte; ++b) {
        uint8_t bits = row[b];
        if (b == firstByte) bits &= ZOKStMask[x1 % kBitsPerByte];
        if (b == lastByte) bits &= ZOKEdMask[x2 % kBitsPerByte];
        runs += ZOK_ftbl[0][bits][0];
        if (carried && (bits & kFirstDot) != 0) --runs;
        carried = (bits & kLastDot) != 0;
    }
    return runs;
}

bool Usable(int x, int y, int width, int height, const uint8_t* rows, int bytesPerRow) {
    return rows != nullptr && x >= 0 && y >= 0 && width > 0 && height > 0 && bytesPerRow > 0 &&
           (x + width - 1) / kBitsPerByte < bytesPerRow;
}

}  // namespace

int CsMeanRowRuns(int x, int y, int width, int height, const uint8_t* rows, int bytesPerRow) {
    if (!Usable(x, y, width, height, rows, bytesPerRow)) return 0;
    int sum = 0;
    for (int r = y; r < y + height; ++r) sum += RowRuns(rows + r * bytesPerRow, x, x + width - 1);
    return sum / height;
}

int CsMeanColumnRuns(int x, int y, int width, int height, const uint8_t* rows, int bytesPerRow) {
    if (!Usable(x, y, width, height, rows, bytesPerRow)) return 0;
    int sum = 0;
    for (int c = x; c < x + width; ++c) {
        const uint8_t bit = ZOKBlackBit[c % kBitsPerByte];
        bool above = false;
        for (int r = y; r < y + height; ++r) {
            const bool black = (rows[r * bytesPerRow + c / kBitsPerByte] & bit) != 0;
            if (black && !above) ++sum;
            above = black;
        }
    }
    return sum / width;
}

int CsHasManyRuns(int x, int y, int width, int height, const uint8_t* rows, int bytesPerRow, int code) {
    const int mean = code == 0 ? CsMeanRowRuns(x, y, width, height, rows, bytesPerRow)
                               : CsMeanColumnRuns(x, y, width, height, rows, bytesPerRow);
    return mean > 1 ? 1 : 0;
}
