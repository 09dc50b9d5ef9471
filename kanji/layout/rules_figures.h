// Rules found from long black runs of the reduced page, handed to the large
// components that hold them, and the decisions on large components: table,
// page border or dark band, frame, small picture or figure candidate.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

constexpr int16_t kRunRuleH = 5;  // kinds of rule boxes found from runs
constexpr int16_t kRunRuleV = 6;
constexpr int16_t kRuleShort = 0;  // kinds after the table test
constexpr int16_t kRuleLong = 1;
constexpr int16_t kRuleFramePiece = 2;

void SeparateRulesAndFigures(uint8_t* page, int stride, LayoutLists* lists, int x, int y, int w, int h);
LayoutBox* FindRunRulesH(const uint8_t* page, int stride, int x, int y, int w, int h);
LayoutBox* FindRunRulesV(const uint8_t* page, int stride, int x, int y, int w, int h);
int TestLargeBoxTable(LayoutBox* box, const ZOK_IMAGE* page, LayoutBox** hList, LayoutBox** vList);
int IsFrameComponent(LayoutBox* vList, const LayoutBox* box, LayoutBox* hList, int ownDensity, int blackDensity);
int HasDenseRowBand(const uint8_t* page, int stride, const LayoutBox* box);
int HasDenseColumnBand(const uint8_t* page, int stride, const LayoutBox* box);
int HasDenseRowBandIn(const uint8_t* page, int stride, int x1, int y1, int x2, int y2);
int HasDenseColumnBandIn(const uint8_t* page, int stride, int x1, int y1, int x2, int y2);

// The ruled-table test of table recognition. It sorts both rule lists and
// sets the kind of every rule (long or short against the box), then answers
// whether the box is a ruled table.
int TBF_IsRuledTable(const ZOK_IMAGE* page, LayoutBox* box, LayoutBox** hList, LayoutBox** vList, int x, int y,
                     int w, int h, int pageWidth, int pageHeight);
