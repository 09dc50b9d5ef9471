// The engine's feature entry points: mesh and peripheral features of a box
// into given buffers, the run-list builders with their fatal exit, the
// squaring of the shared peripheral buffer, and the two host exports.
#pragma once
#include <cstdint>

#include "kanji/char/entry/recog_box.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Mesh feature (49 bytes) of the box (inclusive corners) of the image.
void GetMeshFeat(const ZOK_IMAGE* image, const _OTBOX* box, uint8_t* out);
// Peripheral feature (64 bytes); the box size comes from RecogBox.width and
// RecogBox.height; the run buffer is the recognizer's (RunRows). Without a
// run buffer the output is zero-filled.
void GetPeriFeat(const ZOK_IMAGE* image, const _OTBOX* box, uint8_t* out);
// The shared peripheral buffer through the square table, in place.
void SquarePeriFeat();

// Run lists of the rows (columns) of the rectangle into RunRows; more than
// 404 lines leave through CsFatalJump(516).
void GetRowRunsForFeature(const uint8_t* data, int wordsPerRow, int x, int y, int width, int height);
void GetColumnRunsForFeature(const uint8_t* data, int wordsPerRow, int x, int y, int width, int height);

// Test seam: the next `count` run-list builds leave through the fatal exit
// as if the limit were exceeded (0 disarms).
void SetRunListFaultForTest(int count);

// Host exports: features of a rectangle inside the image. 0 on success;
// 2 for a missing image or output, or a rectangle that is empty or not
// wholly inside the image; 1 when memory runs out or a fatal exit was
// taken. The output is zero-filled on every failure (when it exists).
ZOK_API int ZOK2GetMeshFeat49(const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out);
ZOK_API int ZOK2GetPeriFeat49(const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out);
