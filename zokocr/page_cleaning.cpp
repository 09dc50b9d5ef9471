// The census labels nothing: a black dot is a speck of one dot when none of
// its eight neighbours is black, and one of two when exactly one is and
// that one has no other black neighbour. The page is divided into cells a
// tenth of an inch square; a cell is paper when it and its eight neighbours
// hold no ink but specks. Uniform noise puts specks on the paper as much
// as in the text, while faint print breaks only its own strokes, so the
// density of specks on paper tells speckle from faint print.
//
// On a speckled page the components at most a hundredth of an inch a side
// are cleared from the binary page, and the faint-print speck ratio is
// raised for the page, since the specks that the clearing leaves (larger
// toner specks, the edges of broken strokes) would still count as faint
// print. The ratio goes back to the engine's default on the next page.
#include "zokocr/page_cleaning.h"

#include <algorithm>
#include <vector>

#include "zokocr/faint_print.h"
#include "zokocr/messages.h"

namespace {
constexpr int kBitsPerByte = 8;
constexpr int kCellsPerInch = 10;
constexpr int kSpeckClearPerInch = 100;      // components up to 1/100 inch a side are cleared
constexpr int kMinClearDots = 2;
constexpr double kSpeckledPerMillion = 40.0;  // specks per million paper dots of a speckled page
constexpr int kSpeckledFaintRatio = 60;      // specks per thousand boxes: faint print on a speckled page
constexpr double kBandBlackShare = 0.5;       // a band's rows or columns are mostly black
constexpr int kBandMarginPerInch = 20;        // a twentieth of an inch more is left out
constexpr int kLargestBandShare = 3;          // a band is at most a third of the page

class Bits {
public:
    explicit Bits(const ZOK_IMAGE& image) : image_(image) {}
    bool Black(int x, int y) const {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return false;
        const uint8_t* row = image_.data + static_cast<size_t>(y) * image_.bytesPerRow;
        return (row[x / kBitsPerByte] >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1;
    }
    // Black neighbours of (x, y) other than (sx, sy); the first one in *at.
    int Neighbours(int x, int y, int sx, int sy, int* ax, int* ay) const {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (x + dx == sx && y + dy == sy) || !Black(x + dx, y + dy)) continue;
                if (n++ == 0) *ax = x + dx, *ay = y + dy;
            }
        }
        return n;
    }

private:
    const ZOK_IMAGE& image_;
};

bool ValidImage(const ZOK_IMAGE& image) {
    return image.data != nullptr && image.width > 0 && image.height > 0 &&
           image.bytesPerRow * kBitsPerByte >= image.width;
}

double BlackShareOfColumn(const Bits& bits, int x, int height) {
    int black = 0;
    for (int y = 0; y < height; ++y) black += bits.Black(x, y);
    return static_cast<double>(black) / height;
}

double BlackShareOfRow(const Bits& bits, int y, int width) {
    int black = 0;
    for (int x = 0; x < width; ++x) black += bits.Black(x, y);
    return static_cast<double>(black) / width;
}

// Length of the band from one edge: `share(i)` for i = 0, 1, ... from it.
template <typename Share>
int BandFrom(int length, int margin, Share share) {
    int band = 0;
    while (band < length / kLargestBandShare && share(band) > kBandBlackShare) ++band;
    if (band == 0) return 0;
    if (band >= length / kLargestBandShare) return 0;  // a dark page, not a band
    return std::min(band + margin, length / kLargestBandShare);
}
}  // namespace

double SpeckCensus::PerMillionOnPaper() const {
    return paperDots > 0 ? specksOnPaper * 1e6 / static_cast<double>(paperDots) : 0.0;
}

SpeckCensus CountSpecks(const ZOK_IMAGE& image, int dpi) {
    SpeckCensus census;
    if (!ValidImage(image) || dpi <= 0) return census;
    const Bits bits(image);
    const int cell = std::max(1, dpi / kCellsPerInch);
    const int columns = (image.width + cell - 1) / cell, rows = (image.height + cell - 1) / cell;
    std::vector<int> ink(static_cast<size_t>(columns) * rows, 0), specks(ink.size(), 0);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.data + static_cast<size_t>(y) * image.bytesPerRow;
        for (int byte = 0; byte * kBitsPerByte < image.width; ++byte) {
            if (row[byte] == 0) continue;
            for (int bit = 0; bit < kBitsPerByte; ++bit) {
                const int x = byte * kBitsPerByte + bit;
                if (x >= image.width || !bits.Black(x, y)) continue;
                int nx = 0, ny = 0, ox = 0, oy = 0;
                const int n = bits.Neighbours(x, y, -2, -2, &nx, &ny);
                // A pair is counted once, at its first dot in row order.
                const bool single = n == 0;
                const bool pair = n == 1 && bits.Neighbours(nx, ny, x, y, &ox, &oy) == 0 && (ny > y || (ny == y && nx > x));
                const bool second = n == 1 && bits.Neighbours(nx, ny, x, y, &ox, &oy) == 0 && !pair;
                const size_t at = static_cast<size_t>(y / cell) * columns + x / cell;
                if (single || pair) {
                    ++census.specks;
                    ++specks[at];
                } else if (!second) {
                    ++ink[at];
                }
            }
        }
    }
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            bool paper = true;
            for (int dy = -1; dy <= 1 && paper; ++dy)
                for (int dx = -1; dx <= 1 && paper; ++dx) {
                    const int ux = cx + dx, uy = cy + dy;
                    if (ux >= 0 && uy >= 0 && ux < columns && uy < rows && ink[static_cast<size_t>(uy) * columns + ux])
                        paper = false;
                }
            if (!paper) continue;
            const int w = std::min(cell, image.width - cx * cell), h = std::min(cell, image.height - cy * cell);
            census.paperDots += static_cast<long>(w) * h;
            census.specksOnPaper += specks[static_cast<size_t>(cy) * columns + cx];
        }
    }
    return census;
}

ZOK_RECT InsideDarkBands(const ZOK_IMAGE& image, int dpi) {
    ZOK_RECT whole{0, 0, image.width, image.height};
    if (!ValidImage(image) || dpi <= 0) return whole;
    const Bits bits(image);
    const int margin = dpi / kBandMarginPerInch;
    const int w = image.width, h = image.height;
    const int left = BandFrom(w, margin, [&](int i) { return BlackShareOfColumn(bits, i, h); });
    const int right = BandFrom(w, margin, [&](int i) { return BlackShareOfColumn(bits, w - 1 - i, h); });
    const int top = BandFrom(h, margin, [&](int i) { return BlackShareOfRow(bits, i, w); });
    const int bottom = BandFrom(h, margin, [&](int i) { return BlackShareOfRow(bits, h - 1 - i, w); });
    return ZOK_RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(w - left - right),
                    static_cast<int16_t>(h - top - bottom)};
}

PageCleaning CleanPage(const std::string& where, int width, int height, int dpi, bool clean, bool quiet) {
    PageCleaning result;
    result.readable = ZOK_RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
    SetFaintSpeckRatio(kDefaultFaintSpeckRatio);
    if (!clean) return result;
    ZOK_IMAGE binary{};
    if (ZOKSetBinaryImage(&binary) != 0 || binary.data == nullptr) return result;
    const SpeckCensus census = CountSpecks(binary, dpi);
    result.readable = InsideDarkBands(binary, dpi);
    ZOKMemFree(binary.data);
    result.speckled = census.PerMillionOnPaper() > kSpeckledPerMillion;
    if (!result.speckled) return result;
    ZOK_RECT whole{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
    const int size = std::max(kMinClearDots, dpi / kSpeckClearPerInch);
    if (ZOKClearNoiseImage(&whole, size) != 0) {
        Message(where + ": the page's specks could not be removed; it is read as it is");
        return result;
    }
    result.specksRemoved = static_cast<int>(std::min<long>(census.specks, INT32_MAX));
    SetFaintSpeckRatio(kSpeckledFaintRatio);
    if (!quiet)
        Message(where + ": speckled page (" + std::to_string(static_cast<long>(census.PerMillionOnPaper())) +
                " specks per million dots of paper): specks up to " + std::to_string(size) + " dots removed");
    return result;
}
