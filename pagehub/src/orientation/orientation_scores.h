// The measures of the orientation search: how well a sample read at one
// angle (the mean first-candidate distance of its well-shaped characters)
// and whether a layout region overlaps another one.
#pragma once

struct _ZOK_CandInf;
struct _ZOK_REGN;

// Over the lines of the chain (cut at code 10), the first-candidate
// distances of the characters of the scoring codes (full-width digits,
// Latin letters and kana, 0x824F..0x8396, and kanji from 0x889F but 0x88EA)
// that are shorter along the writing direction than twice the line's
// thickness: *score their integer mean and *count how many, added to the
// count the caller set. A chain of fewer than 5 characters (blanks and
// line ends not counted), or one with nothing counted, scores 10000 with a
// count of 0. Direction 1 is vertical.
void CalcLineRecogScore(const _ZOK_CandInf* chain, int direction, int* score, int* count);
// 1 when the region's first rectangle overlaps that of another region of
// the list (by more than an edge) that lies strictly inside it or is of
// another kind; else 0.
int OverlapsOtherRegion(const _ZOK_REGN* region, const _ZOK_REGN* list);
