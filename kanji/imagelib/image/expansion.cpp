// Expansion of the black runs of a rectangle: both run lists are taken from
// the image before any change, then a square of side 2n + 1 is set around
// the two end dots of every black run of every column and row. Squares may
// reach outside the rectangle; they are clipped to the image.
#include <algorithm>

#include "kanji/imagelib/image/image_records.h"
#include "kanji/imagelib/image/morphology.h"
#include "kanji/imagelib/image/row_spans.h"
#include "kanji/imagelib/image/run_lists.h"
#include "platform/basis/process/debug_log.h"

namespace {

constexpr const char* kSource = "imagelib/bouchyou";
constexpr int kMaxSize = 32767;  // beyond any image side: the square covers the image

void SetSquare(ZOK_IMAGE& image, int px, int py, int n) {
    const int x1 = std::max(px - n, 0), x2 = std::min(px + n, image.width - 1);
    const int y1 = std::max(py - n, 0), y2 = std::min(py + n, image.height - 1);
    for (int yy = y1; yy <= y2; ++yy)
        imagelib::ApplySpan(image.data + static_cast<size_t>(yy) * image.bytesPerRow, x1, x2, imagelib::SpanOp::kSet);
}

}  // namespace

ZOK_API int ZOK2ImageExpansion(ZOK_IMAGE* image, ZOK_RECT* rect, int n) {
    try {
        ZOK_LOG(kSource, "\n");
        if (!imagelib::IsUsableImage(image) || !rect || (image->bytesPerRow & 1)) {
            ZOK_LOG(kSource, "\n");
            return imagelib::kResultBadArgument;
        }
        const imagelib::ClipBox box = imagelib::ClipToImage(*rect, *image);
        if (box.Empty() || n < 0) {
            ZOK_LOG(kSource, "\n");
            return 0;
        }
        n = std::min(n, kMaxSize);
        const int w = box.Width(), h = box.Height();
        if (!imagelib::AllocRunBuffers(w, h)) {
            ZOK_LOG(kSource, "\n");
            return imagelib::kResultMemory;
        }
        imagelib::ForEachRunEnd(*image, box, [&](int x, int y) { SetSquare(*image, x, y, n); });
        imagelib::FreeRunBuffers();
        ZOK_LOG(kSource, "\n");
        return 0;
    } catch (...) {
        imagelib::FreeRunBuffers();
        return imagelib::kResultMemory;
    }
}
