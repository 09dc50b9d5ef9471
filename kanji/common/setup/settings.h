// Process-wide settings of the engine: paper kind, locale, enabled character
// classes, the recognition parameter word and its readers, the writing
// direction and last code of the box being recognised.
#pragma once
#include <cstdint>

#include "kanji/common/setup/westrec_binding.h"
#include "platform/export.h"

ZOK_API int ZOKKindOfPaper;
ZOK_API int ZOKPaperTateSideDot;
ZOK_API int ZOKPaperYokoSideDot;
ZOK_API uint32_t ZOKLocale;
ZOK_API int16_t ZOKCharClass;
ZOK_API uint16_t ZOKCategoryGroup;
ZOK_API int16_t ZOKTateYokoFlag;
ZOK_API uint16_t ZOKLastRecogChar;

// Character-class bits of ZOKCharClass.
constexpr uint16_t kClassSymbols = 0x2000;
constexpr uint16_t kClassUserDefined = 0x4000;
constexpr uint16_t kClassDigits = 0x1000;
constexpr uint16_t kClassLatin = 0x0800;
constexpr uint16_t kClassHiragana = 0x0200;
constexpr uint16_t kClassKatakana = 0x0400;
constexpr uint16_t kClassOtherSymbols = 0x8000;
constexpr uint16_t kClassKanji = 0x0100;
constexpr uint16_t kCategoryGroupAll = 0x0400;  // search every category

// The recognition parameter word.
constexpr uint32_t kDefaultRecogParameters = 0x00A06A00;
extern uint32_t recogParameters;
constexpr uint32_t kParamItalicWordBit = 0x00400000;  // the italic pass reads with word 0x6000

// The ready flag of the outside Latin-script recognizer, g_westrecReady,
// belongs to its binding record.

// One reader per bit of the parameter word.
bool ParamShortChainTopList();     // 0x000100: chain top list of 10 instead of 100
bool ParamChainRecheck();          // 0x000800: chain-dictionary re-check pass
bool ParamLinePasses();            // 0x002000: width classes, post-processing, same-shape, size revision
bool ParamCorrectionPasses();      // 0x004000: correction passes and the limit flag
bool ParamReRecognitionPasses();   // 0x200000: italic / vertical-digit / sideways passes
bool ParamItalicWord();            // 0x400000: sheared image recognised with word 0x6000
bool ParamFeatureClassifier();     // 0x800000: feature classifier, else chain dictionary
