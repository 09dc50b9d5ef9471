// Contraction of the black runs of a rectangle: in each pass both run lists
// are taken from the image as it stands at the start of the pass, then the
// first and last dot of every black run of every column and row is cleared
// (the same dot for a run of one).
#include "kanji/imagelib/image_records.h"
#include "kanji/imagelib/morphology.h"
#include "kanji/imagelib/row_spans.h"
#include "kanji/imagelib/run_lists.h"
#include "platform/basis/debug_log.h"

namespace {

constexpr const char* kSource = "imagelib/syuusyuku";

void ClearImageDot(ZOK_IMAGE& image, int x, int y) {
    imagelib::ClearDot(image.data + static_cast<size_t>(y) * image.bytesPerRow, x);
}

}  // namespace

ZOK_API int ZOK2ImageContraction(ZOK_IMAGE* image, ZOK_RECT* rect, int passes) {
    try {
        ZOK_LOG(kSource, "\n");
        if (!imagelib::IsUsableImage(image) || !rect || (image->bytesPerRow & 1)) {
            ZOK_LOG(kSource, "\n");
            return imagelib::kResultBadArgument;
        }
        const imagelib::ClipBox box = imagelib::ClipToImage(*rect, *image);
        if (box.Empty() || passes <= 0) {
            ZOK_LOG(kSource, "\n");
            return 0;
        }
        const int w = box.Width(), h = box.Height();
        if (!imagelib::AllocRunBuffers(w, h)) {
            ZOK_LOG(kSource, "\n");
            return imagelib::kResultMemory;
        }
        const int strideWords = image->bytesPerRow / 2;
        for (int pass = 0; pass < passes; ++pass) {
            int16_t** columns = imagelib::GetColumnRuns(image->data, strideWords, box.x1, box.y1, w, h);
            int16_t** rows = imagelib::GetRowRuns(image->data, strideWords, box.x1, box.y1, w, h);
            bool anyBlack = false;
            for (int i = 0; i < w; ++i)
                imagelib::ForEachBlackRun(columns[i], h, [&](int start, int length) {
                    anyBlack = true;
                    ClearImageDot(*image, box.x1 + i, box.y1 + start);
                    ClearImageDot(*image, box.x1 + i, box.y1 + start + length - 1);
                });
            for (int j = 0; j < h; ++j)
                imagelib::ForEachBlackRun(rows[j], w, [&](int start, int length) {
                    ClearImageDot(*image, box.x1 + start, box.y1 + j);
                    ClearImageDot(*image, box.x1 + start + length - 1, box.y1 + j);
                });
            if (!anyBlack) break;  // an empty rectangle stays empty: later passes change nothing
        }
        imagelib::FreeRunBuffers();
        ZOK_LOG(kSource, "\n");
        return 0;
    } catch (...) {
        imagelib::FreeRunBuffers();
        return imagelib::kResultMemory;
    }
}
