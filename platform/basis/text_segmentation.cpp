// Binarisation of the page for the front end's binary page: one threshold
// for the whole page, the two-class split of its luminance histogram.
#include "platform/basis/global_threshold.h"
#include "platform/basis/page_segmentation.h"

int BASIS_TextSegmentation(const BITMAPINFOHEADER* page, uint8_t* rows, int32_t bytesPerRow, void* hostCallback,
                           int32_t xDpi, int32_t yDpi) {
    (void)hostCallback;
    (void)xDpi;
    (void)yDpi;
    return basis::BinariseWithGlobalThreshold(page, rows, bytesPerRow);
}
