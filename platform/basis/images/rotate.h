// Quarter turns of a 1-bit image in place: the record keeps its address and
// receives the turned rows, width and height.
#pragma once
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// ZOKRot90 turns a quarter turn counter-clockwise: dot (u, v) of an image W
// dots wide goes to (v, W - 1 - u). ZOKRot270 turns clockwise: (u, v) goes to
// (H - 1 - v, u). ZOKRot180: (u, v) goes to (W - 1 - u, H - 1 - v).
// 0 on success; 1 when memory fails (the image is left as it was); 2 for a
// null or malformed image. The quarter turns put the dots into a new block
// (even stride, one slack row, padding clear) and free the old rows with
// ZOK2MemFree; the half turn works on the rows themselves.
ZOK_API int ZOKRot90(ZOK_IMAGE* image);
ZOK_API int ZOKRot180(ZOK_IMAGE* image);
ZOK_API int ZOKRot270(ZOK_IMAGE* image);
