// Colour segmentation of a grey or colour page into blocks of the box list:
// the flat dark areas that hold light marks (white-on-black text), so that
// image preparation finds them reversed and inverts them.
//
// Method: the page's local threshold (local_threshold.h; measured once for
// the page's binarisation and this) is taken; every cell of the reduced
// copy counts its black dots (or takes the count the page's binarisation
// made), and a cell more than half black is dark. The 8-connected groups
// of dark cells whose bounding box is at least 5 mm a side, at least half
// dark and holding a cell inside it that is largely white (a light mark)
// are kept. Each box is then tightened on
// the dots: an edge row or column less than half black is dropped, so that
// the box is more than half black for JudgeReverse.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/basis/page/box_list.h"
#include "platform/basis/page/local_threshold.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/page/page_segmentation.h"

namespace {
constexpr double kMillimetresPerInch = 25.4;
constexpr double kMinSideMillimetres = 5.0;  // smallest area that can hold text
constexpr int kBlockValue = 1;               // both values of an added block
constexpr int kMarkWhiteQuarters = 1;        // a light-mark cell is at least 1/4 white

struct Box {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

int32_t BlackInRow(const basis::LocalThreshold& t, const Box& box, int32_t y) {
    int32_t count = 0;
    for (int32_t x = box.left; x <= box.right; ++x) count += t.IsBlack(x, y) ? 1 : 0;
    return count;
}

int32_t BlackInColumn(const basis::LocalThreshold& t, const Box& box, int32_t x) {
    int32_t count = 0;
    for (int32_t y = box.top; y <= box.bottom; ++y) count += t.IsBlack(x, y) ? 1 : 0;
    return count;
}

// Drops edge rows and columns that are less than half black.
void Tighten(const basis::LocalThreshold& t, Box* box) {
    bool changed = true;
    while (changed && box->left < box->right && box->top < box->bottom) {
        changed = false;
        const int32_t w = box->right - box->left + 1;
        const int32_t h = box->bottom - box->top + 1;
        if (2 * BlackInRow(t, *box, box->top) < w) { ++box->top; changed = true; }
        if (box->top < box->bottom && 2 * BlackInRow(t, *box, box->bottom) < w) { --box->bottom; changed = true; }
        if (2 * BlackInColumn(t, *box, box->left) < h) { ++box->left; changed = true; }
        if (box->left < box->right && 2 * BlackInColumn(t, *box, box->right) < h) { --box->right; changed = true; }
    }
}

// The black dots of each cell into `black` (zeroed, a cell each).
int CountCellBlacks(const basis::LocalThreshold& threshold, int32_t* black) {
    const DibLuminance& luminance = threshold.Luminance();
    std::vector<uint8_t> line;
    try {
        line.assign(static_cast<size_t>(threshold.Width()), 0);
    } catch (const std::bad_alloc&) {
        return basis::kPageWorkNoMemory;
    }
    const int32_t columns = threshold.Columns();
    const int32_t cw = threshold.CellWidth();
    const int32_t ch = threshold.CellHeight();
    for (int32_t y = 0; y < threshold.Height(); ++y) {
        const int32_t cellRow = y / ch;
        int32_t* cellBlack = black + static_cast<int64_t>(cellRow) * columns;
        luminance.RowInto(luminance.RowFromTop(y), threshold.Width(), line.data());
        for (int32_t column = 0, x = 0; x < threshold.Width(); ++column) {
            const int32_t end = std::min(threshold.Width(), x + cw);
            const int cut = threshold.CellThreshold(column, cellRow);
            int32_t count = 0;
            for (; x < end; ++x) count += line[static_cast<size_t>(x)] < cut ? 1 : 0;
            cellBlack[column] += count;
        }
    }
    return basis::kPageWorkDone;
}
}  // namespace

int BASIS_ColorSegmentation(const BITMAPINFOHEADER* page, void* hostCallback, int32_t xDpi, int32_t yDpi) {
    (void)hostCallback;  // the host callback is accepted and never called
    if (page == nullptr) return basis::kPageWorkBadArgument;
    int status = basis::kPageWorkDone;
    const basis::LocalThreshold* measured = basis::PageThreshold(page, xDpi, yDpi, &status);
    if (measured == nullptr) return status;
    const basis::LocalThreshold& threshold = *measured;
    const int32_t columns = threshold.Columns();
    const int32_t rows = threshold.Rows();
    const int64_t cells = static_cast<int64_t>(columns) * rows;
    // Per cell: black dots (int32), the group label (int32), and the queue.
    auto* block = static_cast<int32_t*>(ZOK2MemAlloc(static_cast<size_t>(cells) * 3 * sizeof(int32_t)));
    if (block == nullptr) {
        basis::ReleasePageThreshold();
        return basis::kPageWorkNoMemory;
    }
    int32_t* black = block;
    int32_t* label = block + cells;
    int32_t* queue = block + 2 * cells;
    std::fill(black, black + cells, 0);
    std::fill(label, label + cells, -1);
    const int32_t cw = threshold.CellWidth();
    const int32_t ch = threshold.CellHeight();
    // The black dots of each cell: as the page's binarisation counted them,
    // or row by row here (IsBlack without its checks).
    if (!basis::TakePageCellBlackCounts(black, static_cast<size_t>(cells))) {
        if (const int counting = CountCellBlacks(threshold, black); counting != basis::kPageWorkDone) {
            ZOK2MemFree(block);
            basis::ReleasePageThreshold();
            return counting;
        }
    }
    auto dots = [&](int64_t i) -> int32_t {
        const int32_t c = static_cast<int32_t>(i % columns);
        const int32_t r = static_cast<int32_t>(i / columns);
        return std::min(cw, threshold.Width() - c * cw) * std::min(ch, threshold.Height() - r * ch);
    };
    auto dark = [&](int64_t i) { return 2 * black[i] > dots(i); };
    const int32_t minWidth =
        static_cast<int32_t>(std::lround(basis::EffectiveDpi(xDpi) * kMinSideMillimetres / kMillimetresPerInch));
    const int32_t minHeight =
        static_cast<int32_t>(std::lround(basis::EffectiveDpi(yDpi) * kMinSideMillimetres / kMillimetresPerInch));

    int result = basis::kPageWorkDone;
    int32_t groups = 0;
    for (int64_t start = 0; start < cells && result == basis::kPageWorkDone; ++start) {
        if (label[start] >= 0 || !dark(start)) continue;
        // Flood the group from `start`.
        int64_t head = 0;
        int64_t tail = 0;
        queue[tail++] = static_cast<int32_t>(start);
        label[start] = groups;
        int32_t c1 = columns, r1 = rows, c2 = -1, r2 = -1;
        int64_t members = 0;
        while (head < tail) {
            const int32_t i = queue[head++];
            const int32_t c = i % columns;
            const int32_t r = i / columns;
            ++members;
            c1 = std::min(c1, c); c2 = std::max(c2, c);
            r1 = std::min(r1, r); r2 = std::max(r2, r);
            for (int32_t dr = -1; dr <= 1; ++dr) {
                for (int32_t dc = -1; dc <= 1; ++dc) {
                    const int32_t nc = c + dc;
                    const int32_t nr = r + dr;
                    if (nc < 0 || nr < 0 || nc >= columns || nr >= rows) continue;
                    const int64_t n = static_cast<int64_t>(nr) * columns + nc;
                    if (label[n] >= 0 || !dark(n)) continue;
                    label[n] = groups;
                    queue[tail++] = static_cast<int32_t>(n);
                }
            }
        }
        ++groups;
        Box box{c1 * cw, r1 * ch, std::min(threshold.Width(), (c2 + 1) * cw) - 1,
                std::min(threshold.Height(), (r2 + 1) * ch) - 1};
        if (box.right - box.left + 1 < minWidth || box.bottom - box.top + 1 < minHeight) continue;
        const int64_t boxCells = static_cast<int64_t>(c2 - c1 + 1) * (r2 - r1 + 1);
        if (2 * members < boxCells) continue;
        // A light mark: a largely white cell inside the box (not on its edge,
        // where paper around the area may show).
        bool marked = false;
        for (int32_t r = r1 + 1; r < r2 && !marked; ++r)
            for (int32_t c = c1 + 1; c < c2 && !marked; ++c) {
                const int64_t i = static_cast<int64_t>(r) * columns + c;
                marked = 4 * (dots(i) - black[i]) >= kMarkWhiteQuarters * dots(i);
            }
        if (!marked) continue;
        Tighten(threshold, &box);
        result = BASIS_AddToTail(box.left, box.top, box.right, box.bottom, kBlockValue, kBlockValue);
    }
    ZOK2MemFree(block);
    if (result != basis::kPageWorkDone) basis::ReleasePageThreshold();
    return result;
}
