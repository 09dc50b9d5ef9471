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
#include <algorithm>
#include <cstring>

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

bool Inside(const _OUTBOX* a, const _OUTBOX* o) { return a->x1 >= o->x1 && a->x2 <= o->x2 && a->y1 >= o->y1 && a->y2 <= o->y2; }

bool IsNotInsideOther(const _OUTBOX* box, const _OUTBOX* list) {
    for (const _OUTBOX* o = list; o; o = o->next)
        if (o != box && Inside(box, o)) return false;
    return true;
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
    for (const _OUTBOX* o = list; o; o = o->next) {
        ++boxes;
        const int size = (o->x2 - o->x1 + 1) + (o->y2 - o->y1 + 1);
        if (size < faintSpeckSize && IsNotInsideOther(o, list)) ++specks;
    }
    return boxes > faintMinBoxes && specks * kPerMille > static_cast<long>(faintSpeckRatio) * boxes ? 1 : 0;
}
