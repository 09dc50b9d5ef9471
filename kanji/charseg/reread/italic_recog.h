// Italic recognition: straightening a slanted area and reading it, and the
// line pass that sends runs of poorly read characters of horizontal text
// to it.
#pragma once
#include "kanji/common/candidates/cand_inf.h"
#include "platform/export.h"

// Shears the image back by a fifth of its height; when the sheared image is
// judged italic it is read as a horizontal area and the boxes of the result
// are mapped back onto the unsheared image (marks bit 0x2, no ／ candidate
// while another exists). 0 with *out null when not italic, 0 with the
// chain, -1 when the work image cannot be had, 1 when memory runs out while
// mapping back (the records mapped so far stay mapped), or the status of
// the area recognition. The third argument is not read.
ZOK_API int ZOKItalicCharRecog(const ZOK_IMAGE* image, _ZOK_CandInf** out, int ignored);

// Maps each record of a result read from the straightened work image back
// onto the unsheared image: ／ removed while another candidate exists, the
// box re-sheared and its ink columns giving x (less the padDots of the left
// padding, at least 0) and width, marks bit 0x2. 1 when a box image cannot
// be had (the records before it stay mapped), else 0.
int MapItalicRecords(_ZOK_CandInf* chain, const ZOK_IMAGE* work, int shear, int padDots);

// The italic-run pass over one chain of horizontal text (the head may
// change). Runs only when the italic-pass switch of the parameter object is
// on and the pass is not already running.
void RecogItalicRuns(_ZOK_CandInf** chain, const ZOK_IMAGE* page);
