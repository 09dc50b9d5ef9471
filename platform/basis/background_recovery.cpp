// Background recovery: the colour background of a rectangle with its text
// removed. This version recovers nothing and says so: 65543 with no DIB.
#include "platform/basis/page_segmentation.h"
#include "platform/basis/page_state.h"

int BASIS_BackgroundRecovery(const ZOK_IMAGE* binaryPage, const ZOK_IMAGE* copy, BITMAPINFOHEADER** out,
                             const ZOK_RECT* rect, const BITMAPINFOHEADER* page, void* hostCallback, int32_t xDpi,
                             int32_t yDpi, BasisExpansionFn expansion) {
    (void)binaryPage;
    (void)copy;
    (void)rect;
    (void)page;
    (void)hostCallback;
    (void)xDpi;
    (void)yDpi;
    (void)expansion;
    if (out != nullptr) *out = nullptr;
    return kBasisFailure;
}
