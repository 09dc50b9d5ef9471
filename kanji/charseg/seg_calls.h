// The internal call table of segmentation: what the area driver and the
// hand-over reach in other parts of the engine through one pointer each, so
// that tests can put scripted or recording doubles in an entry while the
// shipped library keeps the real functions. Nothing outside the library can
// reach the table (it is not exported). Each entry's default is set in
// seg_calls.cpp; `CsResetCallTable` puts every default back.
#pragma once
#include "kanji/char/entry/recog_box.h"
#include "kanji/common/cand_inf.h"
#include "kanji/common/region_records.h"
#include "platform/basis/zok_records.h"

// The recognizer of the hand-over: ZOKRecogKanji's signature.
using CsRecognizeFn = int (*)(_ZOK_CandInf* record, const ZOK_IMAGE* image, _OTBOX** box, int lineSize,
                              int charSize, int centreOffset, int* confidence, int* second);

// The cell step of a region: boxes and cells of its lines, from the line-size
// estimate of the skew step, the area and the direction code.
using CsBuildLineCellsFn = void (*)(_LNINF* region, int size, const ZOK_RECT* rect, int code, ZOK_IMAGE* image);

struct CsCallTable {
    CsRecognizeFn recognize;            // default ZOKRecogKanji
    CsBuildLineCellsFn buildLineCells;  // default: nothing, the lines keep their extents and get no boxes
};

extern CsCallTable csCalls;

// Every entry back to its default.
void CsResetCallTable();
