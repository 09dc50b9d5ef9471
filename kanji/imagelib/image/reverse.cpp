// Clearing and inverting rectangles, and the white-on-black operations.
//
// The Sironuki inversion takes the column and row run lists of the
// rectangle before anything changes, inverts the rectangle, then clears
// again, in every column and row, a leading white run (it touched the top or
// left edge) and a trailing white run (it touched the bottom or right edge).
// White runs inside stay inverted: the letters that were cut out of a black
// box become black, the margin between box and rectangle stays white.
#include "kanji/imagelib/image/reverse.h"

#include "kanji/imagelib/image/label.h"
#include "kanji/imagelib/image/image_records.h"
#include "kanji/imagelib/image/morphology.h"
#include "kanji/imagelib/image/row_spans.h"
#include "kanji/imagelib/image/run_lists.h"
#include "platform/basis/process/debug_log.h"

namespace {

constexpr const char* kSource = "imagelib/kurodake";

bool UsableArguments(const ZOK_IMAGE* image, const ZOK_RECT* rect) {
    return imagelib::IsUsableImage(image) && rect && !(image->bytesPerRow & 1);
}

uint8_t* RowOf(ZOK_IMAGE& image, int y) { return image.data + static_cast<size_t>(y) * image.bytesPerRow; }

void ApplyRect(ZOK_IMAGE* image, const ZOK_RECT* rect, imagelib::SpanOp op) {
    if (!imagelib::IsUsableImage(image) || !rect) return;
    const imagelib::ClipBox box = imagelib::ClipToImage(*rect, *image);
    if (box.Empty()) return;
    for (int y = box.y1; y < box.y2; ++y) imagelib::ApplySpan(RowOf(*image, y), box.x1, box.x2 - 1, op);
}

// Dots from..to-1 of column x become white.
void ClearColumnSpan(ZOK_IMAGE& image, int x, int from, int to) {
    for (int y = from; y < to; ++y) imagelib::ClearDot(RowOf(image, y), x);
}

// Steps shared by both white-on-black exports: lists, inversion and the
// clearing of the runs that touched the edges.
int ReverseWithEdgeCleaning(ZOK_IMAGE* image, ZOK_RECT* rect) {
    if (!UsableArguments(image, rect)) return imagelib::kResultBadArgument;
    const imagelib::ClipBox box = imagelib::ClipToImage(*rect, *image);
    if (box.Empty()) return 0;
    const int w = box.Width(), h = box.Height();
    if (!imagelib::AllocRunBuffers(w, h)) return imagelib::kResultMemory;
    const int strideWords = image->bytesPerRow / 2;
    int16_t** columns = imagelib::GetColumnRuns(image->data, strideWords, box.x1, box.y1, w, h);
    int16_t** rows = imagelib::GetRowRuns(image->data, strideWords, box.x1, box.y1, w, h);

    const ZOK_RECT clipped = imagelib::ToRect(box);
    InvertImageRect(image, &clipped);

    for (int i = 0; i < w; ++i) {
        const int x = box.x1 + i;
        imagelib::ForEachRun(columns[i], h, [&](int start, int length, bool black) {
            if (!black && (start == 0 || start + length == h)) ClearColumnSpan(*image, x, box.y1 + start, box.y1 + start + length);
        });
    }
    for (int j = 0; j < h; ++j) {
        uint8_t* row = RowOf(*image, box.y1 + j);
        imagelib::ForEachRun(rows[j], w, [&](int start, int length, bool black) {
            if (!black && (start == 0 || start + length == w))
                imagelib::ApplySpan(row, box.x1 + start, box.x1 + start + length - 1, imagelib::SpanOp::kClear);
        });
    }
    imagelib::FreeRunBuffers();
    return 0;
}

}  // namespace

void ClearImageRect(ZOK_IMAGE* image, const ZOK_RECT* rect) { ApplyRect(image, rect, imagelib::SpanOp::kClear); }

void InvertImageRect(ZOK_IMAGE* image, const ZOK_RECT* rect) { ApplyRect(image, rect, imagelib::SpanOp::kInvert); }

ZOK_API int ZOK2ImageReverse(ZOK_IMAGE* image, ZOK_RECT* rect) {
    ZOK_LOG(kSource, "\n");
    if (!UsableArguments(image, rect)) {
        ZOK_LOG(kSource, "\n");
        return imagelib::kResultBadArgument;
    }
    InvertImageRect(image, rect);
    ZOK_LOG(kSource, "\n");
    return 0;
}

ZOK_API int ZOK2ImageReverseForSironuki(ZOK_IMAGE* image, ZOK_RECT* rect) {
    try {
        ZOK_LOG(kSource, "\n");
        const int result = ReverseWithEdgeCleaning(image, rect);
        ZOK_LOG(kSource, "\n");
        return result;
    } catch (...) {
        imagelib::FreeRunBuffers();
        return imagelib::kResultMemory;
    }
}

namespace {

// The letters of a topic area are also freed of specks and of everything
// outside their common bounding box. Components are labelled one dot inside
// the rectangle; those of at most 3 x 3 dots are cleared, those lying wholly
// in the margin band (5 per cent of the shorter side) along an edge are left
// alone, and the rest span the box that is kept. The boxes stay in the label
// pool.
void CleanTopicArea(ZOK_IMAGE* image, const ZOK_RECT& r) {
    constexpr int kSpeckSide = 3;      // dots; components up to 3 x 3 are specks
    constexpr int kMarginPercent = 5;  // of the shorter side
    _OUTBOX* list = nullptr;
    if (!Ocr2GetRect(image->data, static_cast<int16_t>(image->bytesPerRow / 2), static_cast<int16_t>(r.x + 1),
                     static_cast<int16_t>(r.y + 1), static_cast<int16_t>(r.width - 2),
                     static_cast<int16_t>(r.height - 2), &list))
        return;
    const int x = r.x, y = r.y, w = r.width, h = r.height;
    const int margin = (w < h ? w : h) * kMarginPercent / 100;
    int left = x + w, top = y + h, right = x - 1, bottom = y - 1;
    bool any = false;
    for (const _OUTBOX* o = list; o; o = o->next) {
        if (o->x2 - o->x1 + 1 <= kSpeckSide && o->y2 - o->y1 + 1 <= kSpeckSide) {
            const ZOK_RECT speck = {o->x1, o->y1, static_cast<int16_t>(o->x2 - o->x1 + 1),
                                    static_cast<int16_t>(o->y2 - o->y1 + 1)};
            ClearImageRect(image, &speck);
            continue;
        }
        if (o->x2 < x + margin || o->y2 < y + margin || o->x1 > x + w - margin || o->y1 > y + h - margin) continue;
        any = true;
        if (o->x1 < left) left = o->x1;
        if (o->y1 < top) top = o->y1;
        if (o->x2 > right) right = o->x2;
        if (o->y2 > bottom) bottom = o->y2;
    }
    if (!any) {
        ClearImageRect(image, &r);
        return;
    }
    auto clear = [&](int bx, int by, int bw, int bh) {
        if (bw <= 0 || bh <= 0) return;
        const ZOK_RECT band = {static_cast<int16_t>(bx), static_cast<int16_t>(by), static_cast<int16_t>(bw),
                               static_cast<int16_t>(bh)};
        ClearImageRect(image, &band);
    };
    clear(x, y, w, top - y);                       // above
    clear(x, y, left - x, h);                      // left
    clear(right + 1, y, x + w - right - 1, h);     // right
    clear(x, bottom + 1, w, y + h - bottom - 1);   // below
}

}  // namespace

ZOK_API int ZOK2ImageReverseForTopic(ZOK_IMAGE* image, ZOK_RECT* rect) {
    try {
        ZOK_LOG(kSource, "\n");
        const int result = ReverseWithEdgeCleaning(image, rect);
        if (result == 0) {
            const imagelib::ClipBox box = imagelib::ClipToImage(*rect, *image);
            if (!box.Empty()) CleanTopicArea(image, imagelib::ToRect(box));
        } else {
            ZOK_LOG(kSource, "\n");
        }
        ZOK_LOG(kSource, "\n");
        return result;
    } catch (...) {
        imagelib::FreeRunBuffers();
        return imagelib::kResultMemory;
    }
}
