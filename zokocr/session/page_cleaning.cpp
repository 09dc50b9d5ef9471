// The census labels the page's black components (eight-connected) once.
// A component of one or two dots is a speck; one of at most a fortieth of
// an inch a side is a blob, isolated when no larger ink lies within twice
// its size (at least a fiftieth of an inch) of it and no blob of its size
// in line with it: a voicing mark or a full stop always has its character
// beside it, the dots of a colon or an ellipsis each other. The page is divided into
// cells a tenth of an inch square; a cell is paper when it and its eight
// neighbours hold no larger ink. Uniform noise puts specks on the paper as
// much as in the text, while faint print breaks only its own strokes, so
// the density of specks on paper tells speckle from faint print, and that
// of blobs on paper tells toner specks from a clean page.
//
// On a page with specks, the components at most a hundredth of an inch a
// side are cleared from the binary page; on one with blobs, every isolated
// blob is cleared where it lies. Both go through the system's noise
// removal. The faint-print speck ratio is then raised for the page, since
// what the clearing leaves (the edges of broken strokes, blobs beside
// characters) would still count as faint print; it goes back to the
// engine's default on the next page.
#include "zokocr/session/page_cleaning.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "zokocr/cli/messages.h"
#include "zokocr/session/run_components.h"

namespace {
constexpr int kBitsPerByte = 8;
constexpr int kCellsPerInch = 10;
constexpr int kNearCellsPerInch = 50;         // the grid of the nearness test
constexpr int kBlobPerInch = 40;              // blobs are at most a fortieth of an inch a side
constexpr int kSpeckClearPerInch = 100;       // components up to 1/100 inch a side are cleared
constexpr int kMinClearDots = 2;
constexpr int kSpeckDots = 2;                 // a speck has at most two dots
constexpr double kSpeckledPerMillion = 40.0;  // specks per million paper dots of a speckled page
constexpr double kBlobbedPerMillion = 15.0;   // blobs per million paper dots of a page with toner specks
constexpr int kSpeckledFaintRatio = 60;       // specks per thousand boxes: faint print on a speckled page

bool ValidImage(const ZOK_IMAGE& image) {
    return image.data != nullptr && image.width > 0 && image.height > 0 &&
           image.bytesPerRow * kBitsPerByte >= image.width;
}

// A grid of cells over the page, each set when larger ink falls in it.
class InkGrid {
public:
    InkGrid(int width, int height, int cell)
        : cell_(cell), columns_((width + cell - 1) / cell), rows_((height + cell - 1) / cell),
          set_(static_cast<size_t>(columns_) * rows_, 0) {}
    void MarkRun(int y, int x1, int x2) {
        uint8_t* row = &set_[static_cast<size_t>(y / cell_) * columns_];
        for (int cx = x1 / cell_; cx <= x2 / cell_; ++cx) row[cx] = 1;
    }
    // Any set cell that meets the box, grown by `margin` dots.
    bool Near(int x1, int y1, int x2, int y2, int margin) const {
        const int cx1 = std::max(0, (x1 - margin) / cell_), cy1 = std::max(0, (y1 - margin) / cell_);
        const int cx2 = std::min(columns_ - 1, (x2 + margin) / cell_), cy2 = std::min(rows_ - 1, (y2 + margin) / cell_);
        for (int cy = cy1; cy <= cy2; ++cy)
            for (int cx = cx1; cx <= cx2; ++cx)
                if (set_[static_cast<size_t>(cy) * columns_ + cx]) return true;
        return false;
    }
    int Cell() const { return cell_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

private:
    int cell_, columns_, rows_;
    std::vector<uint8_t> set_;
};

struct Component {
    Speck box;
    long dots;
};

// The faint-print speck ratio for this page, the engine's other thresholds
// as they start; a refusal is said, and the page is read all the same.
void SetFaintSpeckRatio(const std::string& where, int perMille) {
    const int status = ZOKSetFaintPrintThresholds(ZOK_FAINT_SPECK_SIZE, perMille, ZOK_FAINT_MIN_BOXES);
    if (status != 0) Message(where + ": the faint-print setting was refused (status " + std::to_string(status) + ")");
}

}  // namespace

double SpeckCensus::PerMillionOnPaper() const {
    return paperDots > 0 ? specksOnPaper * 1e6 / static_cast<double>(paperDots) : 0.0;
}

double SpeckCensus::BlobsPerMillionOnPaper() const {
    return paperDots > 0 ? blobsOnPaper * 1e6 / static_cast<double>(paperDots) : 0.0;
}

SpeckCensus CountSpecks(const ZOK_IMAGE& image, int dpi) {
    SpeckCensus census;
    if (!ValidImage(image) || dpi <= 0) return census;
    const int blob = std::max(kSpeckDots + 1, dpi / kBlobPerInch);
    InkGrid near(image.width, image.height, std::max(1, dpi / kNearCellsPerInch));
    InkGrid paper(image.width, image.height, std::max(1, dpi / kCellsPerInch));
    std::vector<Component> small;
    RunLabelling labelling;
    labelling.smallSide = blob;
    labelling.largeRun = [&](int y, int x1, int x2) {
        near.MarkRun(y, x1, x2);
        paper.MarkRun(y, x1, x2);
    };
    labelling.smallComponent = [&](const RunComponent& c) {
        small.push_back(Component{{c.x1, c.y1, c.x2, c.y2}, c.dots});
    };
    LabelRunComponents(image, labelling);
    // Paper cells: no larger ink in the cell or its neighbours.
    const int cell = paper.Cell();
    std::vector<uint8_t> onPaper(static_cast<size_t>(paper.Columns()) * paper.Rows(), 0);
    for (int cy = 0; cy < paper.Rows(); ++cy) {
        for (int cx = 0; cx < paper.Columns(); ++cx) {
            if (paper.Near(cx * cell, cy * cell, cx * cell, cy * cell, cell)) continue;
            onPaper[static_cast<size_t>(cy) * paper.Columns() + cx] = 1;
            const int w = std::min(cell, image.width - cx * cell), h = std::min(cell, image.height - cy * cell);
            census.paperDots += static_cast<long>(w) * h;
        }
    }
    const int nearest = std::max(1, dpi / kNearCellsPerInch);
    // Blobs in rows or columns (the dots of a colon or an ellipsis) are
    // marks, not toner: a blob with another of about its size, in line with
    // it, within the margin is kept. Blobs are sorted by the cell of their
    // centre on the nearness grid so that the neighbours of one are found
    // by a binary search per row of cells.
    const int step = std::max(1, dpi / kNearCellsPerInch);
    const int gridColumns = (image.width + step - 1) / step;
    auto centreCell = [&](const Speck& b) {
        return static_cast<long>((b.y1 + b.y2) / 2 / step) * gridColumns + (b.x1 + b.x2) / 2 / step;
    };
    std::vector<std::pair<long, Speck>> blobs;
    for (const Component& c : small)
        if (c.dots > kSpeckDots) blobs.push_back({centreCell(c.box), c.box});
    std::sort(blobs.begin(), blobs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto partnered = [&](const Speck& b, int margin) {
        const int cx1 = std::max(0, (b.x1 - margin) / step), cx2 = (b.x2 + margin) / step;
        const int cy1 = std::max(0, (b.y1 - margin) / step), cy2 = (b.y2 + margin) / step;
        const int mx = (b.x1 + b.x2) / 2, my = (b.y1 + b.y2) / 2, size = b.Size();
        for (int cy = cy1; cy <= cy2; ++cy) {
            auto it = std::lower_bound(blobs.begin(), blobs.end(), static_cast<long>(cy) * gridColumns + cx1,
                                       [](const auto& e, long key) { return e.first < key; });
            for (; it != blobs.end() && it->first <= static_cast<long>(cy) * gridColumns + cx2; ++it) {
                const Speck& o = it->second;
                if (o.x1 == b.x1 && o.y1 == b.y1 && o.x2 == b.x2 && o.y2 == b.y2) continue;
                const int ox = (o.x1 + o.x2) / 2, oy = (o.y1 + o.y2) / 2;
                const bool inLine = std::abs(ox - mx) * 2 <= size || std::abs(oy - my) * 2 <= size;
                const bool alike = 2 * o.Size() <= 3 * size && 2 * size <= 3 * o.Size();
                if (inLine && alike) return true;
            }
        }
        return false;
    };
    for (const Component& c : small) {
        const bool speck = c.dots <= kSpeckDots;
        const bool paperCell = onPaper[static_cast<size_t>(c.box.y1 / cell) * paper.Columns() + c.box.x1 / cell] != 0;
        if (speck) ++census.specks;
        if (speck && paperCell) ++census.specksOnPaper;
        if (!speck && paperCell) ++census.blobsOnPaper;
        const int margin = std::max(nearest, 2 * c.box.Size());
        if (near.Near(c.box.x1, c.box.y1, c.box.x2, c.box.y2, margin)) continue;
        if (!speck && partnered(c.box, margin)) continue;
        census.isolated.push_back(c.box);
    }
    return census;
}

PageCleaning CleanPage(const std::string& where, int width, int height, int dpi, bool clean) {
    PageCleaning result;
    result.readable = ZOK_RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
    SetFaintSpeckRatio(where, ZOK_FAINT_SPECK_RATIO);
    if (!clean) return result;
    // The binary page that the skew measurement prepared is read in place;
    // only a page started afresh (straightened) needs a copy made for it.
    ZOK_IMAGE* prepared = nullptr;
    ZOK_IMAGE own{};
    const ZOK_IMAGE* binary = nullptr;
    if (ZOKGetMImagePtr(&prepared) != nullptr && prepared != nullptr && prepared->data != nullptr &&
        prepared->width == width && prepared->height == height) {
        binary = prepared;
    } else if (ZOKSetBinaryImage(&own) == 0 && own.data != nullptr) {
        binary = &own;
    } else {
        return result;
    }
    SpeckCensus census;
    DarkBands bands;
    try {
        census = CountSpecks(*binary, dpi);
        bands = FindDarkBands(*binary, dpi);
        result.readable = bands.readable;
    } catch (const std::bad_alloc&) {
        ZOKMemFree(own.data);
        Message(where + ": out of memory for the cleaning; the page is read as it is");
        return result;
    }
    ZOKMemFree(own.data);
    result.notes = BandNotes(where, bands, width, height);
    const bool specks = census.PerMillionOnPaper() > kSpeckledPerMillion;
    const bool blobs = census.BlobsPerMillionOnPaper() > kBlobbedPerMillion;
    result.speckled = specks || blobs;
    if (!result.speckled) return result;
    int cleared = 0;
    const int size = std::max(kMinClearDots, dpi / kSpeckClearPerInch);
    if (specks) {
        ZOK_RECT whole{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
        if (ZOKClearNoiseImage(&whole, size) != 0) {
            Message(where + ": the page's specks could not be removed; it is read as it is");
            return result;
        }
        cleared += static_cast<int>(std::min<long>(census.specks, INT32_MAX));
    }
    if (blobs || specks) {
        for (const Speck& b : census.isolated) {
            if (specks && b.Size() <= size) continue;  // cleared with the page's specks
            ZOK_RECT around{static_cast<int16_t>(std::max(0, b.x1 - 1)), static_cast<int16_t>(std::max(0, b.y1 - 1)),
                            static_cast<int16_t>(b.x2 - b.x1 + 3), static_cast<int16_t>(b.y2 - b.y1 + 3)};
            if (ZOKClearNoiseImage(&around, b.Size()) == 0) ++cleared;
        }
    }
    result.specksRemoved = cleared;
    SetFaintSpeckRatio(where, kSpeckledFaintRatio);
    result.notes.push_back(where + ": speckled page (" + std::to_string(static_cast<long>(census.PerMillionOnPaper())) +
                " specks and " + std::to_string(static_cast<long>(census.BlobsPerMillionOnPaper())) +
                " blobs per million dots of paper): " + std::to_string(cleared) + " removed");
    return result;
}
