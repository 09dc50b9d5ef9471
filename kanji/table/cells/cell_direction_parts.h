// The steps of a cell's direction judgement (cell_direction.cpp): the
// character size, the two projection profiles, the run count of a profile
// and the decision between the two.
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"

// Mean larger side over the components with a side larger than minSide,
// both sides smaller than maxSide and sides within a factor 5; -1 if none.
int TBF_MeanCharSize(const _OUTBOX* boxes, int minSide, int maxSide);
// Fills the row profile (h entries) and column profile (w entries) with the
// components no larger than `limit`, the skew undone about the cell centre.
void TBF_ProjectBoxesForDirection(int16_t* rowProfile, int16_t* columnProfile, const _OUTBOX* boxes, int x, int y,
                                  int w, int h, int32_t co, int32_t si, int limit);
// 1 when runs of character size make up more than 80 % of the runs longer
// than minRun; *count gets their number, *gap the smallest gap before one.
int TBF_CountCharRuns(const int16_t* profile, int n, int minRun, int maxRun, int minValue, int* count, int* gap);
// 1 vertical, 0 horizontal.
int TBF_DecideDirection(const int16_t* rowProfile, const int16_t* columnProfile, int w, int h, int size);
