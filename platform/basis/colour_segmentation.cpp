// Colour segmentation of a grey or colour page into blocks of the box list.
// This version finds no block: layout of such pages then sees an empty list.
#include "platform/basis/page_segmentation.h"

int BASIS_ColorSegmentation(const BITMAPINFOHEADER* page, void* hostCallback, int32_t xDpi, int32_t yDpi) {
    (void)page;
    (void)hostCallback;
    (void)xDpi;
    (void)yDpi;
    return 0;
}
