// Line starts of text set at a fixed pitch: where each line of a region
// starts, counted in whole character pitches from the earliest start, goes
// to the low byte of the line's lineFlags (the blanks put before its
// characters). The starts are first straightened by a slope fitted through
// the lines that start in the first cell.
#pragma once

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/records/region_records.h"

constexpr int kMinMeanPitch = 20;      // dots; smaller mean pitches are raised to it
constexpr int kDefaultMeanPitch = 45;  // dots; when no line has a pitch
constexpr int kMaxStartCell = 255;     // the low byte of lineFlags
constexpr int kStartCellEntries = kMaxStartCell + 1;

// The start of a box straightened by a slope: x1 + y1 x slope / 10000
// (y1 + x1 x slope / 10000 for vertical lines).
int CsStraightenedStartH(const _BSBOX* box, int slope);
int CsStraightenedStartV(const _BSBOX* box, int slope);
// The mean of the pitches of the lines before every later line with boxes.
int CsMeanPitch(const _LNINF* region);
// The slope (1/10000) that straightens the line starts; the region's slope
// when too few lines start in the first cell.
int CsLineStartSlopeH(const _LNINF* region);
int CsLineStartSlopeV(const _LNINF* region);
// Writes the start cell of every line with boxes.
void CsFixedPitchCellsH(_LNINF* region);
void CsFixedPitchCellsV(_LNINF* region);
using CsRegionStepFn = void (*)(_LNINF*);
extern const CsTwinTable<CsRegionStepFn> csFixedPitchCells;  // pair
