// The arithmetic of the two character features, free of engine state so
// that the dictionary generator compiles the very same code:
//  - mesh: ink density of a 7 x 7 grid cut at fractional positions, each
//    black dot adding the area of its unit square that falls in each cell;
//  - peripheral: for 8 bands from each of the four sides, the mean first and
//    second background depth, from run lists of the rows and columns.
// Cell and band borders lie at multiples of 1/7 (1/8) dot, so overlaps are
// exact integers in those units and only the final byte uses floating point.
#pragma once
#include <cstdint>

namespace charfeat {

constexpr int kMeshSide = 7;
constexpr int kMeshCells = kMeshSide * kMeshSide;
constexpr int kPeriBands = 8;
constexpr int kPeriBytes = 64;
constexpr int kPeriHalf = 32;        // bytes 32-63 hold the second depths
constexpr int kRunSide = 405;        // run buffer: 405 lines of 405 runs
constexpr int kMaxRunLines = 404;    // more lines than this are refused
constexpr int kPeriMaxSide = 405;    // a box this wide or high has no peripheral feature

// A 1-bit image: rows of bytesPerRow bytes, MSB leftmost, 1 = black.
struct BitImage {
    const uint8_t* data;
    int bytesPerRow;
    int width;
    int height;
};

// Mesh feature of the box with inclusive corners (x1, y1) - (x2, y2), which
// the caller has checked to lie inside the image.
void MeshFeature(const BitImage& image, int x1, int y1, int x2, int y2, uint8_t out[kMeshCells]);

// Run lists: line i (a row or a column) as signed run lengths in lines[i],
// white negative and black positive, alternating, starting with a white
// run (0 when the line starts black). Each line has room for kRunSide runs.
// False, with nothing written, when count exceeds kMaxRunLines or a line is
// longer than kMaxRunLines + 1 dots.
bool RowRuns(const BitImage& image, int x, int y, int width, int height, int16_t* const* lines);
bool ColumnRuns(const BitImage& image, int x, int y, int width, int height, int16_t* const* lines);

// Peripheral accumulation: sums, in 1/8 units, of the four depths of every
// line over the 8 bands. acc[0..3] per band: first from the start side,
// first from the end side, second from the start, second from the end.
struct PeriSums {
    int64_t sum[4][kPeriBands];
};
void AccumulateBands(int16_t* const* lines, int count, int length, PeriSums& sums);
// The 64 bytes from the row sums (left/right groups) and column sums
// (top/bottom groups) of a W x H box.
void FinishPeri(const PeriSums& rows, const PeriSums& columns, int width, int height,
                uint8_t out[kPeriBytes]);

// Whole peripheral feature with a caller-supplied run store
// (kRunSide pointers to kRunSide i16 each); all zero for a side of 405 or more.
void PeriFeature(const BitImage& image, int x1, int y1, int x2, int y2, int16_t* const* lines,
                 uint8_t out[kPeriBytes]);

// floor(x*x/255 + 0.5) for x = 0..255.
extern const uint8_t kSquareTable[256];

}  // namespace charfeat
