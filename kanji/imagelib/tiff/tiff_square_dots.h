// Stretching fax pages to square dots after reading.
#pragma once
#include "kanji/imagelib/tiff/img_extra.h"
#include "platform/basis/records/zok_records.h"

// When the X resolution is about twice the Y resolution ((Y / 2 + X) / Y
// is 2), every row is doubled (height and Y double); then when Y is about
// twice X, every dot is doubled across (width, bytes per row and X double).
// Replaces the image's rows. kTiffOk, or kTiffNoMemory (the image is then
// freed and its data pointer null).
int MakeSquareDots(ZOK_IMAGE* image, ZOK_IMGEXTRA* extra);
