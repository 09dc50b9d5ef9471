// Sideways Latin text in vertical lines: words and numbers set on their side
// in a vertical column read as poor characters. MarkSidewaysRuns extends
// the runs that segmentation marked over the neighbouring run characters;
// RecogSidewaysRuns cuts each run out, turns it upright and reads it again
// as one horizontal area, and puts the letters in the run's place when they
// read better, with their rects back in page orientation.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

constexpr int16_t kSidewaysMark = 273;          // flags2 of a sideways-run character
constexpr uint16_t kSidewaysNeedClass = 0xB800;  // all these classes on, or no pass
constexpr uint32_t kSidewaysPassClass = 0x1800;  // digits and Latin letters only
constexpr uint16_t kSidewaysPassGroup = 7;
constexpr int16_t kSidewaysTurn = 270;           // third member of the re-read candidates
constexpr int kSidewaysMargin = 1;               // dots added on each side of the run's box

void MarkSidewaysRuns(_ZOK_CandInf* chain);
void RecogSidewaysRuns(_ZOK_CandInf** chain, const ZOK_IMAGE* image);

// Maps a rect of the upright (turned) image back to the page: the turned
// image is `turnedHeight` dots high and its origin was the box's first dot.
ZOK_RECT MapTurnedRect(const ZOK_RECT& turned, const ZOK_RECT& box, int turnedHeight);
