// The local binarisation threshold of a grey or colour page, shared by the
// text segmentations and the colour segmentation.
//
// The page is cut into cells of about 2/3 mm. One pass over the page keeps
// running sums of the luminance Y, of Y squared, and the darkest and
// brightest Y of one band of cell rows (memory: a few bytes per cell of the
// band), and leaves a reduced copy with the cells' statistics. Each cell
// then gets one threshold from the 3 x 3 cells around it (a window of about
// 2 mm):
//   - with contrast (deviation and ink depth both large enough), the larger
//     of the local rule T = m (1 + k (s / 128 - 1)), k = 0.3, and the middle
//     between the darkest dot of the window and the paper level B;
//   - without contrast (paper, or the inside of a solid area wider than the
//     window), a dot is black only when it is far darker than B, or dark in
//     itself, so that paper under a gradient stays white and a solid dark
//     band stays black.
// B, the paper level, is the brightest cell mean within about 12.5 mm (a
// 25 mm neighbourhood) on the reduced copy. A dot is black when Y < T.
// Cost: linear in the page; memory: a few bytes per cell and a row of
// luminance values, so that each row's dots are read in one loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/basis/images/dib_luminance.h"
#include "platform/basis/records/dib_header.h"

namespace basis {

// Resolution used where a caller gives none (0 or less), in dots per inch.
inline constexpr int32_t kDefaultDpi = 400;
inline int32_t EffectiveDpi(int32_t dpi) { return dpi > 0 ? dpi : kDefaultDpi; }

// Status codes of the page work: done, memory failure, bad argument.
inline constexpr int kPageWorkDone = 0;
inline constexpr int kPageWorkNoMemory = 1;
inline constexpr int kPageWorkBadArgument = 2;

class LocalThreshold {
public:
    LocalThreshold() = default;
    ~LocalThreshold();
    LocalThreshold(const LocalThreshold&) = delete;
    LocalThreshold& operator=(const LocalThreshold&) = delete;

    // Measures the page: kPageWorkDone, kPageWorkNoMemory (nothing kept) or
    // kPageWorkBadArgument (a null or unreadable DIB).
    int Build(const BITMAPINFOHEADER* dib, int32_t xDpi, int32_t yDpi);
    // Drops the measurement and its memory.
    void Release();
    // Keeps only what the dots are judged by (the thresholds: 1 of the 19
    // bytes a cell, or 2 when one is 256), once the measurement is made.
    void Compact();

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t CellWidth() const { return cellWidth_; }
    int32_t CellHeight() const { return cellHeight_; }
    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }
    // Threshold of the cell: a dot of it is black when its Y is below.
    int CellThreshold(int32_t column, int32_t row) const {
        const int64_t i = Index(column, row);
        return smallThreshold_ != nullptr ? smallThreshold_[i] : threshold_[i];
    }
    // True when the dot (x, y from the top) is black.
    bool IsBlack(int32_t x, int32_t y) const;
    // The reader of the measured DIB's dots.
    const DibLuminance& Luminance() const { return luminance_; }
    // Reads the dots of `dib`, which holds what the measured DIB held, from
    // now on (the measured one may be gone).
    void Rebind(const BITMAPINFOHEADER* dib);

private:
    int64_t Index(int32_t column, int32_t row) const { return static_cast<int64_t>(row) * columns_ + column; }

    const BITMAPINFOHEADER* dib_ = nullptr;
    DibLuminance luminance_{nullptr};  // the dots of dib_
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t cellWidth_ = 1;
    int32_t cellHeight_ = 1;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    void* block_ = nullptr;       // one ZOK2MemAlloc block behind the arrays
    std::unique_ptr<uint8_t[]> compact_;  // the thresholds alone, after Compact
    uint16_t* threshold_ = nullptr;  // 0..256 per cell
    uint8_t* smallThreshold_ = nullptr;  // after Compact, when every threshold is below 256: a byte a cell
};

// Writes the DIB at its local thresholds into the rows: top row first,
// `bytesPerRow` apart, most significant bit leftmost, 1 = black, padding 0.
// kPageWorkDone, kPageWorkNoMemory, or kPageWorkBadArgument for a null
// argument, an unreadable DIB or rows narrower than the DIB.
int BinariseLocally(const BITMAPINFOHEADER* dib, uint8_t* rows, int32_t bytesPerRow, int32_t xDpi, int32_t yDpi);

// The threshold of a page measured once for every caller that reads the
// same page in turn (the page's binarisation, then its colour
// segmentation, measure the same dots at the same resolutions). The one
// kept is handed back while the DIB holds the same header, colour table
// and dots (a 64-bit hash of them) and the resolutions are the same;
// otherwise the page is measured again. Null, with *status set as Build
// sets it, when the page cannot be measured. Valid until the next call or
// ReleasePageThreshold. A caller that fails for want of memory drops it,
// so that the failure leaves nothing behind.
const LocalThreshold* PageThreshold(const BITMAPINFOHEADER* dib, int32_t xDpi, int32_t yDpi, int* status);
// Drops the kept threshold and its memory (the page ends).
void ReleasePageThreshold();
// The black dots of each cell (Columns() x Rows(), row by row) of the page
// whose threshold is kept, as BinariseLocally counted them while writing
// that page, into `out` (`cells` of them); false, with nothing written,
// when no binarisation of the kept measurement has counted them or the
// count differs. They are handed out once and their memory freed.
bool TakePageCellBlackCounts(int32_t* out, size_t cells);

}  // namespace basis
