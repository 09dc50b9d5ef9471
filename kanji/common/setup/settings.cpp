// Storage of the process-wide settings and the readers of the parameter word.
#include "kanji/common/setup/settings.h"

// Keeps the engine's settings as plain globals and turns single bits of the parameter word into
// booleans. The readers cache nothing: a change to the word shows at the next call.
ZOK_VISIBLE int ZOKKindOfPaper = 1;
ZOK_VISIBLE int ZOKPaperTateSideDot = 4752;
ZOK_VISIBLE int ZOKPaperYokoSideDot = 3360;
ZOK_VISIBLE uint32_t ZOKLocale = 1041;
ZOK_VISIBLE int16_t ZOKCharClass = 0;
ZOK_VISIBLE uint16_t ZOKCategoryGroup = 0xFFFF;
ZOK_VISIBLE int16_t ZOKTateYokoFlag = 0;
ZOK_VISIBLE uint16_t ZOKLastRecogChar = 0;

// 0x00A06A00 starts with the feature classifier, re-recognition, correction, line passes and chain
// re-check on; the short top list and italic word start off.
uint32_t recogParameters = kDefaultRecogParameters;

namespace {
bool Bit(uint32_t mask) { return (recogParameters & mask) != 0; }
}  // namespace

bool ParamShortChainTopList() { return Bit(0x00000100); }
bool ParamChainRecheck() { return Bit(0x00000800); }
bool ParamLinePasses() { return Bit(0x00002000); }
bool ParamCorrectionPasses() { return Bit(0x00004000); }
bool ParamReRecognitionPasses() { return Bit(0x00200000); }
bool ParamItalicWord() { return Bit(kParamItalicWordBit); }
bool ParamFeatureClassifier() { return Bit(0x00800000); }
