// What the page preparation and the auto-rotation mode hand to the
// Latin-script recognizer: the page with its resolution, the white-on-black
// rectangles of a prepared copy, and the start and end of auto-rotation.
// Each does nothing while the recognizer is not bound.
#pragma once
#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/zok_records.h"

void PassPageToLatinRecognizer(BITMAPINFOHEADER* page, int xdpi, int ydpi);
void PassReverseRectsToLatinRecognizer(ZOK_BOX_LIST* list);
void StartLatinRotateAuto();
void EndLatinRotateAuto();
