// Decorated forwarding exports of the TIFF operations, for hosts that bind
// the plain-wrapper family: same arguments, same result.
#include "kanji/imagelib/tiff/tiff_api.h"

ZOK_API int ZOKSaveTiffWrapper(const ZOK_IMAGE* image, const char* path, int16_t mmr, int16_t xResolution,
                               int16_t yResolution) ZOK_DECORATED("_ZOKSaveTiff$20");
ZOK_API int ZOKLoadTiffWrapper(ZOK_IMAGE* image, const char* path, int16_t* xResolution, int16_t* yResolution)
    ZOK_DECORATED("_ZOKLoadTiff$16");

int ZOKSaveTiffWrapper(const ZOK_IMAGE* image, const char* path, int16_t mmr, int16_t xResolution,
                       int16_t yResolution) {
    return ZOK2SaveTiff(image, path, mmr, xResolution, yResolution);
}

int ZOKLoadTiffWrapper(ZOK_IMAGE* image, const char* path, int16_t* xResolution, int16_t* yResolution) {
    return ZOK2LoadTiff(image, path, xResolution, yResolution);
}
