// The faint-print test of an area.
//
// Faint print breaks strokes into many tiny pieces. The image is reduced
// 4:1 (each dot the OR of a 4 x 4 block, which joins pieces of one stroke),
// the area is labelled in the reduced image, and the print is faint when
// isolated specks (small boxes inside no other box) are more than
// faintSpeckRatio per mille of the boxes. Only the bands of four rows that
// the area touches are reduced: the blocks keep their places in the whole
// image's reduction (the bands start at a multiple of four rows), labelling
// reads no row outside the area, and the test only measures boxes and
// compares them with each other, so the answer is the whole image's. The
// re-reading line passes test small areas of a whole page again and again,
// and reducing the whole page each time cost them more than their reading.
//
// Whether a speck lies inside another box is answered through a grid: the
// specks are filed by the cell of their top-left corner (a box that holds
// a speck holds that corner), and each box looks only at the specks filed
// in the cells it covers, so the test costs the boxes' cells rather than
// every pair of boxes (a speckled page has thousands of each).
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "kanji/imagelib/image/label.h"
#include "kanji/charseg/labelling/outbox_buckets.h"
#include "kanji/imagelib/image/reduce.h"
#include "platform/basis/process/memory.h"

int faintSpeckSize = 4;
int faintSpeckRatio = 5;
int faintMinBoxes = 0;

namespace {

constexpr int kReduction = 4;
constexpr int kPerMille = 1000;
constexpr int kGridCellDots = 16;  // side of a grid cell, in reduced dots
constexpr int kNoSpeck = -1;

bool Inside(const _OUTBOX* a, const _OUTBOX* o) { return a->x1 >= o->x1 && a->x2 <= o->x2 && a->y1 >= o->y1 && a->y2 <= o->y2; }

// The boxes of the list small enough to be specks that lie inside no other
// box of the list. The box corners lie in the labelled rectangle: x from
// left to left + width - 1, y from 0 to height - 1.
long CountIsolatedSpecks(const _OUTBOX* list, int left, int width, int height) {
    std::vector<const _OUTBOX*> specks;
    for (const _OUTBOX* o = list; o; o = o->next)
        if ((o->x2 - o->x1 + 1) + (o->y2 - o->y1 + 1) < faintSpeckSize) specks.push_back(o);
    if (specks.empty()) return 0;
    const int columns = (width + kGridCellDots - 1) / kGridCellDots, rows = (height + kGridCellDots - 1) / kGridCellDots;
    auto cellOf = [&](int x, int y) {
        const int cx = std::clamp((x - left) / kGridCellDots, 0, columns - 1);
        const int cy = std::clamp(y / kGridCellDots, 0, rows - 1);
        return static_cast<size_t>(cy) * columns + cx;
    };
    std::vector<int> first(static_cast<size_t>(columns) * rows, kNoSpeck), after(specks.size(), kNoSpeck);
    for (size_t i = 0; i < specks.size(); ++i) {
        const size_t cell = cellOf(specks[i]->x1, specks[i]->y1);
        after[i] = first[cell];
        first[cell] = static_cast<int>(i);
    }
    std::vector<uint8_t> covered(specks.size(), 0);
    for (const _OUTBOX* o = list; o; o = o->next) {
        const size_t from = cellOf(o->x1, o->y1), to = cellOf(o->x2, o->y2);
        const int cx1 = static_cast<int>(from % columns), cy1 = static_cast<int>(from / columns);
        const int cx2 = static_cast<int>(to % columns), cy2 = static_cast<int>(to / columns);
        for (int cy = cy1; cy <= cy2; ++cy)
            for (int cx = cx1; cx <= cx2; ++cx)
                for (int i = first[static_cast<size_t>(cy) * columns + cx]; i != kNoSpeck; i = after[i])
                    if (!covered[i] && specks[i] != o && Inside(specks[i], o)) covered[i] = 1;
    }
    return static_cast<long>(std::count(covered.begin(), covered.end(), 0));
}

}  // namespace

ZOK_API void ZOKSetKasureThresh(int speckSize, int speckRatio, int minBoxes) {
    faintSpeckSize = speckSize;
    faintSpeckRatio = speckRatio;
    faintMinBoxes = minBoxes;
}

int IsFaintArea(const ZOK_IMAGE* image, int x, int y, int width, int height) {
    if (!image || !image->data || image->width <= 0 || image->height <= 0 || image->bytesPerRow <= 0) return 0;
    // Only the part of the area inside the image is looked at.
    int x2 = x + width, y2 = y + height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x2 > image->width) x2 = image->width;
    if (y2 > image->height) y2 = image->height;
    if (x >= x2 || y >= y2) return 0;

    const int rx = x / kReduction, ry = y / kReduction;
    const int rw = (x2 + kReduction - 1) / kReduction - rx, rh = (y2 + kReduction - 1) / kReduction - ry;
    // The source rows of the reduced rows ry .. ry + rh - 1 (the last band
    // may end at the image's last row).
    const int firstRow = ry * kReduction;
    const int rows = std::min(static_cast<int>(image->height), (ry + rh) * kReduction) - firstRow;
    const int reducedWords = ((image->width + kReduction - 1) / kReduction + 15) / 16;
    const size_t bytes = static_cast<size_t>(rh) * reducedWords * 2;
    auto* reduced = static_cast<uint8_t*>(ZOK2MemAlloc(bytes));
    if (!reduced) return 0;
    ReduceImageBy4(image->data + static_cast<size_t>(firstRow) * image->bytesPerRow, reduced, image->width, rows,
                   image->bytesPerRow);

    // Labelled in band coordinates: the boxes lie ry rows higher than in
    // the whole reduction, which changes neither sizes nor insides.
    _OUTBOX* list = nullptr;
    const int labelled = Ocr2GetRect(reduced, static_cast<int16_t>(reducedWords), static_cast<int16_t>(rx), 0,
                                     static_cast<int16_t>(rw), static_cast<int16_t>(rh), &list);
    ZOK2MemFree(reduced);
    if (!labelled) return 0;

    long boxes = 0, specks = 0;
    for (const _OUTBOX* o = list; o; o = o->next) ++boxes;
    try {
        specks = CountIsolatedSpecks(list, rx, rw, rh);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return boxes > faintMinBoxes && specks * kPerMille > static_cast<long>(faintSpeckRatio) * boxes ? 1 : 0;
}
