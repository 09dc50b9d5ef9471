// The component-image export: which boxes need an image, their images, and
// the fill of each from its seed record.
#include "kanji/charseg/labelling/brun_image.h"

#include <algorithm>
#include <cstdint>

#include "kanji/charseg/labelling/component_fill.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {
// Gives a component its own bit image when cutting its box from the page would bring in dots of
// others. A first pass over the box list allocates records and zeroed rows, a second grows each
// component from its seed dot into them; both count boxes in list order, so image i belongs to box
// i. One set of fill storage serves the whole call. The finished images are left to the caller.
constexpr const char* kLogSource = "charseg/zokbrun";
constexpr int64_t kInsidePercent = 90;
constexpr int64_t kInsideMinOverlap = 5;   // dots
constexpr int64_t kInsideMaxLeftOut = 200; // dots

int64_t Area(const _OUTBOX& o) { return int64_t{o.x2 - o.x1 + 1} * (o.y2 - o.y1 + 1); }

// Boxes that share just an edge column or row do not count: x 0..10 and 10..20 fail the test
// because 10 < 10 is false.
bool OverlapsStrictly(const _OUTBOX& b, const _OUTBOX& o) {
    return b.x1 < o.x2 && o.x1 < b.x2 && o.y1 < b.y2 && b.y1 < o.y2;
}

// Not symmetric: a large box around a small one needs no image on its account, while the small one
// does if the large one is not mostly inside it.
bool NeedsImage(const _OUTBOX* box, const _OUTBOX* list) {
    for (const _OUTBOX* o = list; o; o = o->next)
        if (o != box && OverlapsStrictly(*box, *o) && !IsMostlyInside(*box, *o)) return true;
    return false;
}

// Inside the image, with its seed inside the box.
bool Usable(const _OUTBOX& b, const ZOK_IMAGE& image) {
    // `state` serves as the seed's column, paired with seedY; MakeSeedRecord passes it on the same
    // way.
    return b.x1 >= 0 && b.y1 >= 0 && b.x1 <= b.x2 && b.y1 <= b.y2 && b.x2 < image.width && b.y2 < image.height &&
           b.state >= b.x1 && b.state <= b.x2 && b.seedY >= b.y1 && b.seedY <= b.y2;
}

void FreeImages(ZOK_IMAGE** images, int count) {
    for (int i = 0; i < count; ++i) {
        if (!images[i]) continue;
        ZOK2MemFree(images[i]->data);
        ZOK2MemFree(images[i]);
        images[i] = nullptr;
    }
}

// Step 2: a record (and, for a usable box, its rows) for every box that
// needs one. False when memory fails; every image is then freed.
bool AllocImagesForOverlaps(_OUTBOX* boxes, const ZOK_IMAGE& image, ZOK_IMAGE** images) {
    int i = 0;
    for (_OUTBOX* b = boxes; b; b = b->next, ++i) {
        if (!NeedsImage(b, boxes)) continue;
        auto* part = static_cast<ZOK_IMAGE*>(ZOK2MemAlloc(sizeof(ZOK_IMAGE)));
        if (!part) {
            // Entry i has not been stored yet, so the count stops before it; once it is stored, a
            // failure for its rows passes i + 1.
            FreeImages(images, i);
            return false;
        }
        *part = ZOK_IMAGE{nullptr, static_cast<int16_t>(b->x2 - b->x1 + 1), static_cast<int16_t>(b->y2 - b->y1 + 1), -1};
        images[i] = part;
        if (!Usable(*b, image)) continue;
        const int rowBytes = ComponentRowBytes(part->width);
        part->data = static_cast<uint8_t*>(
            ZOK2MemCalloc(static_cast<size_t>(part->height + kBrunExtraRows) * rowBytes, 1));
        if (!part->data) {
            FreeImages(images, i + 1);
            return false;
        }
        part->bytesPerRow = static_cast<int16_t>(rowBytes);
    }
    return true;
}

// Step 3: the fill of each image with rows. 1 when a seed record fails.
int FillImages(_OUTBOX* boxes, const ZOK_IMAGE& image, ZOK_IMAGE** images, CsFillWork* work) {
    int i = 0;
    for (_OUTBOX* b = boxes; b; b = b->next, ++i) {
        ZOK_IMAGE* part = images[i];
        // A box without a record needs no image; one without rows stays as allocated, with bytes
        // per row -1.
        if (!part || !part->data) continue;
        CsSeedRecord* seed = MakeSeedRecord(*b);
        if (!seed) {
            ZOK_LOG(kLogSource, "seed record\n");
            return 1;
        }
        const int rowBytes = ExtractComponent(part->data, image.data, image.bytesPerRow, *seed, work);
        ZOK2MemFree(seed);
        // A box beyond a fill limit loses its rows but keeps its record, and the other boxes go
        // on.
        if (rowBytes <= 0) {
            ZOK2MemFree(part->data);
            part->data = nullptr;
        }
        part->width = static_cast<int16_t>(b->x2 - b->x1 + 1);
        part->height = static_cast<int16_t>(b->y2 - b->y1 + 1);
        part->bytesPerRow = static_cast<int16_t>(rowBytes <= 0 ? -1 : rowBytes);
    }
    return 0;
}

int GetBrunImage(_OUTBOX* boxes, const ZOK_IMAGE* image, ZOK_IMAGE** images) {
    if (!boxes) return 0;
    if (!image || !image->data || !images || image->width <= 0 || image->height <= 0 ||
        image->bytesPerRow < (image->width + 7) / 8)
        return 1;
    CsFillWork work{};
    // FreeFillWork can follow either failure, since the allocators null what they have freed.
    if (!AllocRowRunTable(&work) || !AllocRunNodeStore(&work)) {
        FreeFillWork(&work);
        return 1;
    }
    int result = 0;
    if (AllocImagesForOverlaps(boxes, *image, images)) result = FillImages(boxes, *image, images, &work);
    FreeFillWork(&work);
    return result;
}
}  // namespace

int IsMostlyInside(const _OUTBOX& b, const _OUTBOX& o) {
    const int64_t a = Area(o);
    const int left = std::max(b.x1, o.x1), right = std::min(b.x2, o.x2);
    const int top = std::max(b.y1, o.y1), bottom = std::min(b.y2, o.y2);
    const int64_t c = (left <= right && top <= bottom) ? int64_t{right - left + 1} * (bottom - top + 1) : 0;
    // For O of 400 dots, an overlap of 210 passes because 190 are left out; 100 fails both tests,
    // being 25 % with 300 left out.
    return (c * 100 > a * kInsidePercent || (c > kInsideMinOverlap && a - c < kInsideMaxLeftOut)) ? 1 : 0;
}

int ZOK2GetBrunImage(_OUTBOX* boxes, const ZOK_IMAGE* image, ZOK_IMAGE** images, ZOK_RECT*) {
    try {
        ZOK_LOG(kLogSource, "\n");
        const int result = GetBrunImage(boxes, image, images);
        ZOK_LOG(kLogSource, "\n");
        return result;
    } catch (...) {
        return 1;
    }
}
