// Binarisation of a bitmap other than the page (the host bitmaps of the
// filter exports): one threshold for the whole bitmap, the two-class split
// of its luminance histogram.
#include "platform/basis/global_threshold.h"
#include "platform/basis/page_segmentation.h"

int BASIS_LocalTextSegmentation(const BITMAPINFOHEADER* dib, uint8_t* rows, int32_t bytesPerRow, void* hostCallback,
                                int32_t xDpi, int32_t yDpi) {
    (void)hostCallback;
    (void)xDpi;
    (void)yDpi;
    return basis::BinariseWithGlobalThreshold(dib, rows, bytesPerRow);
}
