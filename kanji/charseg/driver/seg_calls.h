// The internal call table of segmentation: what the area driver and the
// hand-over reach in other parts of the engine through one pointer each, so
// that tests can put scripted or recording doubles in an entry while the
// shipped library keeps the real functions. Nothing outside the library can
// reach the table (it is not exported). Each entry's default is set in
// seg_calls.cpp; `CsResetCallTable` puts every default back.
#pragma once
#include "kanji/char/entry/recog_box.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

// The recognizer of the hand-over: ZOKRecogKanji's signature.
using CsRecognizeFn = int (*)(_ZOK_CandInf* record, const ZOK_IMAGE* image, _OTBOX** box, int lineSize,
                              int charSize, int centreOffset, int* confidence, int* second);
// One step of line segmentation: the next cursor, -1 when the region is
// done, -2 when nothing new was finished.
using CsSegmentStepFn = int (*)(ZOK_RECT* rect, int regionIndex, int cursor, const ZOK_IMAGE* image,
                                int horizontal);
using CsChainPassFn = void (*)(_ZOK_CandInf* chain);
using CsChainImagePassFn = void (*)(_ZOK_CandInf* chain, const ZOK_IMAGE* image);
using CsChainHeadPassFn = void (*)(_ZOK_CandInf** chain, const ZOK_IMAGE* image);
using CsDirectedPassFn = void (*)(_ZOK_CandInf* chain, int direction);
using CsPostProcessorFn = int (*)(int direction, _ZOK_CandInf* chain);
using CsChainDicPassFn = void (*)(_ZOK_CandInf* chain, const ZOK_IMAGE* image, int vertical);
using CsLatinPassFn = void (*)(const ZOK_IMAGE* image, _ZOK_CandInf** chain);
using CsFlagFn = void (*)(int flag);
using CsPlainFn = void (*)();
using CsEndAreaFn = int (*)();

// The cell step of a region: boxes and cells of its lines, from the line-size
// estimate of the skew step, the area and the direction code.
using CsBuildLineCellsFn = void (*)(_LNINF* region, int size, const ZOK_RECT* rect, int code, ZOK_IMAGE* image);

struct CsCallTable {
    CsRecognizeFn recognize;  // default ZOKRecogKanji

    CsBuildLineCellsFn buildLineCells;  // default CsBuildLineCells
    CsSegmentStepFn segmentStep;        // CsSegmentStep

    // The end-of-area passes, in the order the area end runs them.
    CsChainPassFn setCharWidthFlags;                 // SetCharWidthFlags
    CsChainPassFn halveQuotesOfLatinRuns;            // HalveQuotesOfLatinRuns
    CsChainPassFn clearLangChangedFlags;             // ClearLangChangedFlags
    CsFlagFn setLimitUsedFlag;                       // ZOKSetLimitUsedFlag
    CsPostProcessorFn postProcessor;                 // ZOKPostProcessor
    CsChainPassFn fixSmallKanaBySize;                // CsFixSmallKanaBySize
    CsChainImagePassFn recheckKanjiAllCategories;    // RecheckKanjiAllCategories
    CsChainImagePassFn unifySameShapeKanji;          // UnifySameShapeKanji
    CsChainHeadPassFn recogItalicRuns;               // RecogItalicRuns
    CsEndAreaFn endArea;                             // CsEndArea
    CsChainHeadPassFn recheckDigitsVertical;         // RecheckDigitsVertical
    CsChainHeadPassFn recogSidewaysRuns;             // RecogSidewaysRuns
    CsPlainFn resetItalicGuard;                      // ResetItalicGuard
    CsChainDicPassFn recheckWithChainDic;            // RecheckWithChainDic
    CsDirectedPassFn applyCorrectionRules;           // ApplyCorrectionRules
    CsLatinPassFn recogLatinRuns;                    // RecogLatinRuns; only when g_westrecReady
};

extern CsCallTable csCalls;

// Every entry back to its default.
void CsResetCallTable();
