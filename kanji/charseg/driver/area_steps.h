// The internal steps of area recognition: set-up at the first step, the
// hand-out of finished lines, the end-of-area passes, the release of an
// area's work, the consistency walk over the box chains, and the line
// rectangles written into a result chain.
#pragma once
#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

// Status codes of the area steps.
constexpr int kAreaMemory = 1;
constexpr int kAreaBadCursor = 2;
constexpr int kAreaNothing = 514;
constexpr int kAreaBrokenChain = 516;
constexpr int kAreaCapacity = 518;

constexpr int kAreaMinSide = 14;  // an area with both sides below this has nothing to read

// First step: work memory, region 0 with its lines, recognition buffers.
// 0, 1, 514 or 518.
int CsStartArea(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction);
// The first step without the recognition buffers: work memory and region 0
// with its lines and their slope. 0, 1, 514 or 518.
int CsPrepareArea(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction);
// Region `index` of the area: 518 when it cannot be made, 514 without a line.
int CsSetupArea(const ZOK_IMAGE* image, int index, ZOK_RECT* rect, int direction);
// Hands out the boxes from `from` up to *cursor as one line chain, which
// stays the engine's (ZOKCs_linePtr). 0 or the chain builder's code.
int CsEmitLines(int from, int* cursor, _ZOK_CandInf** chain);
// End of the area: the consistency walk, the whole chain of boxes
// 0 .. start - 1, the release of the area's work, then the line passes
// chosen by the parameter word. 0, or the walk's or the builder's code
// (the chain is then NULL).
int CsRunPostPasses(int start, int direction, _ZOK_CandInf** chain, const ZOK_IMAGE* image);
// Frees every line chain handed out in the area. Always 0 here (the free
// of a chain cannot fail).
int CsFreeLinePtrs();
// Releases all work of the area: line chains, region 0, boxes, recognition
// buffers, queues, work memory. Tolerates work that is already gone. 0.
int CsEndArea();
// The boxes from .. to are released (pooled) and the table cleared.
void CsClearCharBoxes(int from, int to);
// Ends the area under way and hands back the chain of the lines handed out
// so far (NULL when no area is under way; then no callback runs). A NULL
// `chain` ends the area without a chain or callbacks.
void CsAbortArea(_ZOK_CandInf** chain);

// 0 when the boxes from 0 along `next` and their alternatives rise; 514
// without boxes, 516 for a chain that does not rise.
int CsCheckCharBoxChains();
int CsCheckAltChain(int from, int to, _ZOK_CandInf* alternative);
// Writes each line's rectangle into its records (direction 1: a leading
// blank starts at the area's top; otherwise at its left).
void CsSetLineBounds(_ZOK_CandInf* chain, int direction, const ZOK_RECT* rect);
// Grows autoRotateRect by the chain's line rectangles.
void CsUnionLineBounds(_ZOK_CandInf* chain);
