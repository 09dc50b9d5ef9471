// Binarisation of a bitmap other than the page (the host bitmaps of the
// filter exports), with the local threshold of the page (see
// local_threshold.h).
#include "platform/basis/page/local_threshold.h"
#include "platform/basis/page/page_segmentation.h"

int BASIS_LocalTextSegmentation(const BITMAPINFOHEADER* dib, uint8_t* rows, int32_t bytesPerRow, void* hostCallback,
                                int32_t xDpi, int32_t yDpi) {
    (void)hostCallback;  // the host callback is accepted and never called
    return basis::BinariseLocally(dib, rows, bytesPerRow, xDpi, yDpi);
}
