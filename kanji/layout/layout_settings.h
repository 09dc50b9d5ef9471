// Process-wide settings of layout and the white-on-black rectangles of the
// running call in reduced dots.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"
#include "platform/export.h"

constexpr uint16_t kModeDirectionGiven = 0x8000;
constexpr uint16_t kModeGivenVertical = 0x4000;
constexpr uint16_t kModeLimitedPasses = 0x2000;
constexpr uint16_t kModeRelabel = 0x0001;

extern uint16_t g_layoutMode;
extern int g_reverseMode;
extern int g_diagBoxDeleteMode;
extern LayoutReverseRect* g_layoutReverseRects;
extern const ZOK_IMAGE* g_layoutPassPage;

// Reduction factor of the current resolution: 4 at 300 dpi and above, else 2.
int LayoutReductionFactor();

ZOK_API int ZOKSetLayoutMode(int16_t mode);
ZOK_API void ZOKSetReverseMode(int on);
ZOK_API void ZOKSetDiagBoxDeleteMode(int on);
// The page resolution layout works at; a value outside 1..30,000 dpi
// (ResolutionInRange) is ignored and the previous one stays.
ZOK_API void ZOK2LayoutSetResolution(int32_t dpi);
ZOK_API int32_t ZOK2LayoutGetResolution();

// 0 when exactly one of the two boxes (inclusive reduced corners) lies in
// the first white-on-black rectangle that holds either, else 1.
int InSameReverseArea(int x1a, int y1a, int x2a, int y2a, int x1b, int y1b, int x2b, int y2b);
// The same for two component boxes.
int InSameReverseArea(const LayoutBox* a, const LayoutBox* b);
