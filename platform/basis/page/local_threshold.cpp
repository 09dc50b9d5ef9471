// The local threshold (see local_threshold.h). Build reads each dot once
// into the statistics of its dot column within a band of cell rows (row
// buffers, summed in whole-row loops), which go into the band's cells at
// its last row; it then derives the cell means, the paper level (a
// separable running maximum of the means over the 25 mm neighbourhood) and
// each cell's threshold from its 3 x 3 window. The cells' arrays share one
// block from the process allocator, so that a memory failure leaves
// nothing behind.
#include "platform/basis/page/local_threshold.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/basis/images/byte_hash.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/memory.h"

namespace basis {
namespace {
constexpr double kMillimetresPerInch = 25.4;
constexpr double kCellMillimetres = 2.0 / 3.0;       // three cells make the 2 mm window
constexpr double kPaperRadiusMillimetres = 12.5;     // half the 25 mm neighbourhood
constexpr int32_t kMaxCellDots = 255;                // keeps a cell's sum in 32 bits
constexpr int kWindowRadiusCells = 1;                // 3 x 3 cells
constexpr double kSauvolaK = 0.3;
constexpr double kSauvolaRange = 128.0;              // deviation range of 8-bit luminance
constexpr double kMinDeviation = 10.0;               // levels: below it the window is flat
constexpr int kMinInkDepth = 40;                     // levels between the darkest dot and the paper
constexpr int kSolidDarkLevel = 96;                  // a flat area this dark is black in itself
constexpr double kSolidFraction = 0.6;               // a flat area this far below the paper is black
constexpr int kLevels = 256;

int32_t CellDots(int32_t dpi) {
    const int32_t dots = static_cast<int32_t>(std::lround(EffectiveDpi(dpi) * kCellMillimetres / kMillimetresPerInch));
    return std::clamp<int32_t>(dots, 1, kMaxCellDots);
}

int32_t RadiusCells(int32_t dpi, int32_t cellDots) {
    const double dots = EffectiveDpi(dpi) * kPaperRadiusMillimetres / kMillimetresPerInch;
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(dots / cellDots)));
}

// Gives a row buffer of `count` luminance values; false without memory.
bool SizeLine(std::vector<uint8_t>* line, int32_t count) {
    try {
        line->assign(static_cast<size_t>(count), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// out[i] = max of in[i - radius .. i + radius] along one line of `count`
// values `stride` apart. The window's maximum is kept with its latest
// place, and looked for again only when that place leaves the window (on
// paper most means are alike, so that is seldom).
void RunningMax(const uint8_t* in, uint8_t* out, int32_t count, int64_t stride, int32_t radius) {
    int32_t bestAt = -1;
    uint8_t best = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = std::max(0, i - radius);
        const int32_t to = std::min(count - 1, i + radius);
        if (bestAt < from) {
            best = 0;
            for (int32_t j = from; j <= to; ++j) {
                if (in[j * stride] >= best) {
                    best = in[j * stride];
                    bestAt = j;
                }
            }
        } else if (to == i + radius && in[to * stride] >= best) {  // the one value that came in
            best = in[to * stride];
            bestAt = to;
        }
        out[i * stride] = best;
    }
}
}  // namespace

LocalThreshold::~LocalThreshold() { Release(); }

void LocalThreshold::Release() {
    ZOK2MemFree(block_);
    block_ = nullptr;
    compact_.reset();
    threshold_ = nullptr;
    smallThreshold_ = nullptr;
    dib_ = nullptr;
}

int LocalThreshold::Build(const BITMAPINFOHEADER* dib, int32_t xDpi, int32_t yDpi) {
    Release();
    if (dib == nullptr || dib->biWidth <= 0 || dib->biHeight <= 0 || GetDIBLuminance(dib, 0, 0) < 0)
        return kPageWorkBadArgument;
    width_ = dib->biWidth;
    height_ = dib->biHeight;
    cellWidth_ = CellDots(xDpi);
    cellHeight_ = CellDots(yDpi);
    columns_ = (width_ + cellWidth_ - 1) / cellWidth_;
    rows_ = (height_ + cellHeight_ - 1) / cellHeight_;
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    // Layout: sums of Y² (8), sums of Y (4), thresholds (2), minima, maxima,
    // means, the running-maximum scratch and the paper levels (1 each).
    const size_t bytes = cells * (8 + 4 + 2 + 1 + 1 + 1 + 1 + 1);
    block_ = ZOK2MemAlloc(bytes);
    if (block_ == nullptr) return kPageWorkNoMemory;
    auto* squares = static_cast<uint64_t*>(block_);
    auto* sums = reinterpret_cast<uint32_t*>(squares + cells);
    threshold_ = reinterpret_cast<uint16_t*>(sums + cells);
    auto* minima = reinterpret_cast<uint8_t*>(threshold_ + cells);
    uint8_t* maxima = minima + cells;
    uint8_t* means = maxima + cells;
    uint8_t* scratch = means + cells;
    uint8_t* paper = scratch + cells;
    std::memset(squares, 0, cells * sizeof(uint64_t));
    std::memset(sums, 0, cells * sizeof(uint32_t));
    std::memset(minima, kLevels - 1, cells);
    std::memset(maxima, 0, cells);
    dib_ = dib;

    luminance_ = DibLuminance(dib);
    // Each dot column is summed down one band of cell rows in whole-row
    // loops (sums of up to 255 dots: 16 bits, of their squares: 32 bits),
    // and the band's columns are gathered into its cells at its last row.
    std::vector<uint8_t> line, columnLow, columnHigh;
    std::vector<uint16_t> columnSum;
    std::vector<uint32_t> columnSquare;
    try {
        line.assign(static_cast<size_t>(width_), 0);
        columnLow.assign(static_cast<size_t>(width_), 0);
        columnHigh.assign(static_cast<size_t>(width_), 0);
        columnSum.assign(static_cast<size_t>(width_), 0);
        columnSquare.assign(static_cast<size_t>(width_), 0);
    } catch (const std::bad_alloc&) {
        Release();
        return kPageWorkNoMemory;
    }
    static_assert(kMaxCellDots * (kLevels - 1) <= UINT16_MAX, "a band column's sum fits 16 bits");
    for (int32_t y = 0; y < height_; ++y) {
        luminance_.RowInto(luminance_.RowFromTop(y), width_, line.data());
        const uint8_t* v = line.data();
        // One loop per array, so that each is a plain loop a compiler runs
        // many dots at a time.
        const bool first = y % cellHeight_ == 0;
        uint16_t* sum = columnSum.data();
        uint32_t* square = columnSquare.data();
        uint8_t* low = columnLow.data();
        uint8_t* high = columnHigh.data();
        const int32_t width = width_;  // a local: the stores cannot change it
        if (first) {
            for (int32_t x = 0; x < width; ++x) sum[x] = v[x];
            for (int32_t x = 0; x < width; ++x) square[x] = uint32_t{v[x]} * v[x];
            for (int32_t x = 0; x < width; ++x) low[x] = v[x];
            for (int32_t x = 0; x < width; ++x) high[x] = v[x];
        } else {
            for (int32_t x = 0; x < width; ++x) sum[x] = static_cast<uint16_t>(sum[x] + v[x]);
            for (int32_t x = 0; x < width; ++x) square[x] += uint32_t{v[x]} * v[x];
            for (int32_t x = 0; x < width; ++x) low[x] = std::min(low[x], v[x]);
            for (int32_t x = 0; x < width; ++x) high[x] = std::max(high[x], v[x]);
        }
        if ((y + 1) % cellHeight_ != 0 && y + 1 != height_) continue;
        const int64_t rowBase = Index(0, y / cellHeight_);
        for (int32_t column = 0, x = 0; x < width_; ++column) {
            const int32_t end = std::min(width_, x + cellWidth_);
            uint32_t sum = 0;
            uint64_t square = 0;
            uint8_t low = kLevels - 1, high = 0;
            for (; x < end; ++x) {
                sum += columnSum[x];
                square += columnSquare[x];
                low = std::min(low, columnLow[x]);
                high = std::max(high, columnHigh[x]);
            }
            const int64_t i = rowBase + column;
            sums[i] = sum;
            squares[i] = square;
            minima[i] = low;
            maxima[i] = high;
        }
    }
    auto cellCount = [&](int32_t column, int32_t row) -> int64_t {
        const int64_t w = std::min(cellWidth_, width_ - column * cellWidth_);
        const int64_t h = std::min(cellHeight_, height_ - row * cellHeight_);
        return w * h;
    };
    for (int32_t row = 0; row < rows_; ++row)
        for (int32_t column = 0; column < columns_; ++column)
            means[Index(column, row)] =
                static_cast<uint8_t>(sums[Index(column, row)] / static_cast<uint64_t>(cellCount(column, row)));
    // Paper level: the brightest mean within the radius, rows then columns.
    const int32_t radiusX = RadiusCells(xDpi, cellWidth_);
    const int32_t radiusY = RadiusCells(yDpi, cellHeight_);
    for (int32_t row = 0; row < rows_; ++row)
        RunningMax(means + Index(0, row), scratch + Index(0, row), columns_, 1, radiusX);
    for (int32_t column = 0; column < columns_; ++column)
        RunningMax(scratch + column, paper + column, rows_, columns_, radiusY);

    for (int32_t row = 0; row < rows_; ++row) {
        for (int32_t column = 0; column < columns_; ++column) {
            double sum = 0.0;
            double square = 0.0;
            int64_t count = 0;
            int darkest = kLevels - 1;
            for (int32_t r = std::max(0, row - kWindowRadiusCells); r <= std::min(rows_ - 1, row + kWindowRadiusCells);
                 ++r) {
                for (int32_t c = std::max(0, column - kWindowRadiusCells);
                     c <= std::min(columns_ - 1, column + kWindowRadiusCells); ++c) {
                    sum += sums[Index(c, r)];
                    square += static_cast<double>(squares[Index(c, r)]);
                    count += cellCount(c, r);
                    darkest = std::min<int>(darkest, minima[Index(c, r)]);
                }
            }
            const double mean = sum / static_cast<double>(count);
            const double deviation = std::sqrt(std::max(0.0, square / static_cast<double>(count) - mean * mean));
            const int paperLevel = paper[Index(column, row)];
            int threshold = 0;
            if (deviation >= kMinDeviation && paperLevel - darkest >= kMinInkDepth) {
                const double local = mean * (1.0 + kSauvolaK * (deviation / kSauvolaRange - 1.0));
                const double middle = (paperLevel + darkest) / 2.0;
                threshold = static_cast<int>(std::ceil(std::max(local, middle)));
            } else {
                threshold = std::max(kSolidDarkLevel, static_cast<int>(std::ceil(paperLevel * kSolidFraction)));
            }
            threshold_[Index(column, row)] = static_cast<uint16_t>(std::clamp(threshold, 0, kLevels));
        }
    }
    return kPageWorkDone;
}

void LocalThreshold::Compact() {
    if (block_ == nullptr) return;
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    const bool bytes = std::all_of(threshold_, threshold_ + cells, [](uint16_t t) { return t <= UINT8_MAX; });
    // Outside the process allocator: what is kept between calls is not a
    // block of the call that measured it.
    std::unique_ptr<uint8_t[]> small(new (std::nothrow) uint8_t[cells * (bytes ? 1 : sizeof(uint16_t))]);
    if (!small) return;  // the full block serves as well
    if (bytes) {
        std::copy(threshold_, threshold_ + cells, small.get());
        smallThreshold_ = small.get();
        threshold_ = nullptr;
    } else {
        auto* threshold = reinterpret_cast<uint16_t*>(small.get());
        std::memcpy(threshold, threshold_, cells * sizeof(uint16_t));
        threshold_ = threshold;
    }
    ZOK2MemFree(block_);
    block_ = nullptr;
    compact_ = std::move(small);
}

void LocalThreshold::Rebind(const BITMAPINFOHEADER* dib) {
    dib_ = dib;
    luminance_ = DibLuminance(dib);
}

bool LocalThreshold::IsBlack(int32_t x, int32_t y) const {
    if (dib_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return luminance_.At(x, y) < CellThreshold(x / cellWidth_, y / cellHeight_);
}

namespace {
// The kept page threshold and what it was measured on.
struct KeptThreshold {
    LocalThreshold threshold;
    std::vector<uint8_t> cellBlacks;  // the binarisation's black dots per cell; empty until counted
    bool valid = false;
    uint64_t hash = 0;
    int32_t xDpi = 0;
    int32_t yDpi = 0;
};
KeptThreshold g_kept;

// The hash of the DIB's header and colour table and of its rows of dots.
uint64_t HashOfDib(const BITMAPINFOHEADER* dib) {
    const auto* start = reinterpret_cast<const uint8_t*>(dib);
    const uint8_t* bits = GetDIBBits(dib);
    const int64_t height = dib->biHeight < 0 ? -static_cast<int64_t>(dib->biHeight) : dib->biHeight;
    const uint64_t rowBytes = GetDIBRowBytes(dib->biWidth, dib->biBitCount);
    const uint64_t h = HashBytes(start, static_cast<size_t>(bits - start), kHashSeed);
    return HashBytes(bits, static_cast<size_t>(rowBytes * static_cast<uint64_t>(height)), h);
}
}  // namespace

const LocalThreshold* PageThreshold(const BITMAPINFOHEADER* dib, int32_t xDpi, int32_t yDpi, int* status) {
    if (dib == nullptr || dib->biWidth <= 0 || dib->biHeight <= 0 || GetDIBLuminance(dib, 0, 0) < 0) {
        *status = kPageWorkBadArgument;
        return nullptr;
    }
    const uint64_t hash = HashOfDib(dib);
    if (g_kept.valid && g_kept.hash == hash && g_kept.xDpi == xDpi && g_kept.yDpi == yDpi &&
        g_kept.threshold.Width() == dib->biWidth && g_kept.threshold.Height() == dib->biHeight) {
        g_kept.threshold.Rebind(dib);
        *status = kPageWorkDone;
        return &g_kept.threshold;
    }
    g_kept.valid = false;
    g_kept.cellBlacks = std::vector<uint8_t>();
    *status = g_kept.threshold.Build(dib, xDpi, yDpi);
    if (*status != kPageWorkDone) return nullptr;
    g_kept.threshold.Compact();
    g_kept.valid = true;
    g_kept.hash = hash;
    g_kept.xDpi = xDpi;
    g_kept.yDpi = yDpi;
    return &g_kept.threshold;
}

void ReleasePageThreshold() {
    g_kept.valid = false;
    g_kept.cellBlacks = std::vector<uint8_t>();
    g_kept.threshold.Release();
}

bool TakePageCellBlackCounts(int32_t* out, size_t cells) {
    if (out == nullptr || !g_kept.valid || g_kept.cellBlacks.empty() || g_kept.cellBlacks.size() != cells) return false;
    std::copy(g_kept.cellBlacks.begin(), g_kept.cellBlacks.end(), out);
    g_kept.cellBlacks = std::vector<uint8_t>();
    return true;
}

int BinariseLocally(const BITMAPINFOHEADER* dib, uint8_t* rows, int32_t bytesPerRow, int32_t xDpi, int32_t yDpi) {
    if (dib == nullptr || rows == nullptr) return kPageWorkBadArgument;
    if (dib->biWidth <= 0 || bytesPerRow < (static_cast<int64_t>(dib->biWidth) + 7) / 8) return kPageWorkBadArgument;
    int status = kPageWorkDone;
    const LocalThreshold* measured = PageThreshold(dib, xDpi, yDpi, &status);
    if (measured == nullptr) return status;
    const LocalThreshold& threshold = *measured;
    const DibLuminance& luminance = threshold.Luminance();
    std::vector<uint8_t> line;
    if (!SizeLine(&line, threshold.Width())) {
        ReleasePageThreshold();
        return kPageWorkNoMemory;
    }
    // The black dots of each cell are counted on the way, a byte a cell, for
    // the colour segmentation of the same page. Where a cell holds more dots
    // than a byte counts (above about 570 dpi), or without memory for them,
    // the segmentation counts them itself.
    std::vector<uint8_t> blacks;
    if (static_cast<int64_t>(threshold.CellWidth()) * threshold.CellHeight() <= UINT8_MAX) {
        try {
            blacks.assign(static_cast<size_t>(threshold.Columns()) * static_cast<size_t>(threshold.Rows()), 0);
        } catch (const std::bad_alloc&) {
            blacks = std::vector<uint8_t>();
        }
    }
    const int32_t cellWidth = threshold.CellWidth();
    for (int32_t y = 0; y < threshold.Height(); ++y) {
        uint8_t* row = rows + static_cast<int64_t>(bytesPerRow) * y;
        std::memset(row, 0, static_cast<size_t>(bytesPerRow));
        const int32_t cellRow = y / threshold.CellHeight();
        uint8_t* rowBlacks = blacks.empty() ? nullptr : blacks.data() + static_cast<int64_t>(cellRow) * threshold.Columns();
        luminance.RowInto(luminance.RowFromTop(y), threshold.Width(), line.data());
        for (int32_t column = 0, x = 0; x < threshold.Width(); ++column) {
            const int end = std::min(threshold.Width(), x + cellWidth);
            const int cut = threshold.CellThreshold(column, cellRow);
            int32_t black = 0;
            for (; x < end; ++x) {
                if (line[static_cast<size_t>(x)] < cut) {
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                    ++black;
                }
            }
            if (rowBlacks != nullptr) rowBlacks[column] = static_cast<uint8_t>(rowBlacks[column] + black);
        }
    }
    if (!blacks.empty() && measured == &g_kept.threshold) g_kept.cellBlacks = std::move(blacks);
    return kPageWorkDone;
}

}  // namespace basis
