// The main classifier: from the features of the current box and the
// character dictionaries, up to ten ranked candidates in the record, the
// settled mark, the confidence and the close-call mark; and the published
// size ratios of the box that the look-alike rules read.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/export.h"

// Size ratios of the current box (published after each ClassifyChar).
extern int16_t aspectPercent;
extern int16_t adjustedAspect;
extern int16_t heightPercent;
extern int16_t widthPercent;
extern int16_t centrePercent;
// The category list chosen for the box (null without the built-in tables
// of jocrtab.dic) and the best codes of the two pre-screens.
extern const uint16_t* CurrentCategoryList;
extern uint16_t meshBestCode;
extern uint16_t periBestCode;

// The category-table walks of the search stop at the first category whose
// code is this or higher.
constexpr uint16_t kWalkEndCode = 0xEAA2;
constexpr int kMaxSyosaiCategories = 100;
extern uint16_t SyosaiCategories[kMaxSyosaiCategories];
extern int SyosaiCount;

struct SizeRatios {
    int16_t aspect, adjusted, height, width, centre;
};
// The ratios of a W x H box with record flags `flags` on a line of size L,
// with centre offset B, in the given direction (1 vertical).
SizeRatios ComputeSizeRatios(int width, int height, int lineSize, int centreOffset, uint16_t flags, int vertical);
// The ratios of the current box (RecogBox, in the current direction) with
// record flags `flags`, published in the five globals above.
void PublishSizeRatios(int lineSize, int centreOffset, uint16_t flags);

// Fills the record's ten candidates for the current box (RecogBox, the
// shared feature buffers); confidence 2 (sure) or 1; second always 0.
void ClassifyChar(_ZOK_CandInf* record, int lineSize, int centreOffset, int* confidence, int* second);

// The steps after the search, exposed for their tests.
int32_t AdjustDistanceByCode(uint16_t code, int32_t distance, const uint8_t* mesh, int aspect);
void PenaliseUnlikely(_ZOK_CandInf* record, const uint8_t* mesh, int aspect, int adjusted, int vertical);
void FavourPunctuation(_ZOK_CandInf* record, int adjusted);
bool IsUnsettledCode(uint16_t code);
void MarkSettled(_ZOK_CandInf* record);
int Confidence(uint16_t d1, uint16_t d2);
void MarkCloseCall(_ZOK_CandInf* record);

// Full mode: every enabled category but the exclusion list compared, the
// ten best ranked into TopCodes / TopDists (distance, then category order);
// returns how many were written (at most ten).
int ClassifyFullMode(const uint8_t* mesh);

ZOK_API int ZOKSetSyosaiChar(uint16_t* codes, int count);
ZOK_API void ZOK2SetSpeedMode(int mode);
