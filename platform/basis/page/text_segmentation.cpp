// Binarisation of the page for the front end's binary page: a threshold
// per area of about 2 mm from the local statistics of the luminance, judged
// against the paper level of the surrounding 25 mm (see local_threshold.h).
#include "platform/basis/page/local_threshold.h"
#include "platform/basis/page/page_segmentation.h"

int BASIS_TextSegmentation(const BITMAPINFOHEADER* page, uint8_t* rows, int32_t bytesPerRow, void* hostCallback,
                           int32_t xDpi, int32_t yDpi) {
    (void)hostCallback;  // the host callback is accepted and never called
    return basis::BinariseLocally(page, rows, bytesPerRow, xDpi, yDpi);
}
