// Contraction of the black runs of a rectangle: in each pass both run lists
// are taken from the image as it stands at the start of the pass, then the
// first and last dot of every black run of every column and row is cleared
// (the same dot for a run of one).
#include "kanji/imagelib/image/image_records.h"
#include "kanji/imagelib/image/morphology.h"
#include "kanji/imagelib/image/row_spans.h"
#include "kanji/imagelib/image/run_lists.h"
#include "platform/basis/process/debug_log.h"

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
        for (int pass = 0; pass < passes; ++pass) {
            const bool anyBlack =
                imagelib::ForEachRunEnd(*image, box, [&](int x, int y) { ClearImageDot(*image, x, y); });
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
