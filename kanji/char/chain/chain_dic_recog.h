// Recognition with the chain dictionaries: one box of a 1-bit image into the
// ten candidates of a record, the printed-character road with its
// punctuation step, and the start and stop of the recognizers.
#pragma once
#include <cstdint>

#include "kanji/char/chain/chain_dic.h"
#include "kanji/common/setup/category_services.h"
#include "platform/export.h"

// What a box too small to read gets: a period at this distance.
constexpr uint16_t kPeriodCode = 0x8144;
constexpr uint16_t kTinyBoxDistance = 100;

// Printed-character recognition of the record's rect, then punctuation and
// bar-like marks settled by their place in the line. 0, -1 for an empty
// image or a recognizer that cannot be had, or the error of the feature.
int RecogFont(_ZOK_CandInf* record, const ZOK_IMAGE* image, int lineSize, int centreOffset, int vertical);

// Decides the first code of punctuation, small kana and bars from the box's
// place in the line (line size L, centre offset B) and its mesh feature.
void ResolvePunctuation(ChainDicRecog* recog, _ZOK_CandInf* record, int lineSize, int centreOffset, int vertical,
                        const uint8_t* mesh);

// Creates the printed-character recognizer: 0, or -1 (logged) on any failure.
int InitFontChainDicRecog();
// Deletes both recognizers; always 0.
int TermChainDicRecogs();

// Hand-writing exports over "jocr5.dic".
ZOK_API int ZokHandSetClass(int classes) ZOK_DECORATED("_ZokHandSetClass$4");
ZOK_API int ZokHandSetUserDefineChar(uint16_t* swappedCodes, int count) ZOK_DECORATED("_ZokHandSetUserDefineChar$8");
ZOK_API int RecogTavHand(_ZOK_CandInf* record, ZOK_IMAGE* image) ZOK_DECORATED("_RecogTavHand$8");
