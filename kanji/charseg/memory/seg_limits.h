// Capacities of segmentation, fixed at engine start from the paper kind.
//
// Paper kinds 1 and 2 use a reference page of 3200 x 4640 dots (either way
// round); the large kinds 3 to 8 use a square page of their paper side and
// scale the per-area counts by the page area relative to 4752 x 4752 dots.
// The rotation reserve (ZOKCs_REVISE_MAX) is the longer side widened by a
// skew of 2 degrees. CsLabelInit runs the whole set-up; ZOKInitCharseg
// forgets the work memory and derives the remaining limits.
#pragma once
#include <cstdint>

#include "kanji/common/records/seg_tables.h"
#include "platform/export.h"

ZOK_API int ZOKCs_REVISE_MAX;      // length of the rotation histogram
ZOK_API int ZOKCs_SEPA_HIST_SIZE;  // ints of the component coverage histogram
ZOK_API int ZOKCs_SEPA_HIST_DOT;   // dots per component bucket
ZOK_API int ZOKCs_SEPA_HIST_MAX;   // component buckets of an area
ZOK_API int ZOKCs_MG_BOX_MAX;      // boxes of a merge group
ZOK_API int ZOKCs_MaxRect;         // regions per area
ZOK_API int ZOKCs_AET_MAX;         // entries of the active (sort) list
ZOK_API int32_t imgResolution;     // working resolution, dots per inch

constexpr int kStandardPaperSide = 4752;     // dots; the side of paper kinds 1 and 2
constexpr int kLineBoxCap = 500;             // large paper never exceeds this
constexpr int kHistDotsPerBucket = 100;
constexpr int kDefaultHistBuckets = 50;
constexpr int kHistRowsPerReviseUnit = 15;   // SEPA_HIST_SIZE = 15 x REVISE_MAX on standard paper
constexpr int kDefaultAetMax = 36000;
constexpr int kDefaultImgResolution = 400;   // dots per inch

// The reference page of the limits (dots); set by CsSetReferencePage and
// CsScaleLabelLimits.
struct CsReferencePage {
    int width;
    int height;
};
CsReferencePage CsGetReferencePage();

// Both outputs are the paper side of the kind: 7136 for kinds 3 and 4, 5824
// for 5 and 6, 9504 for 7 and 8, 4752 otherwise. Null outputs are skipped.
void GetPaperSideDots(int paperKind, int* width, int* height);

void CsSetReferencePage(int paperKind);
void CsScaleLabelLimits(int paperKind);
void CsSetDefaultLimits();
void CsScaleLimitsToPaper(int paperKind);
void CsSetPaperConstants(int paperKind);

// Engine start-up of segmentation: reference page, scaled counts, then
// ZOKInitCharseg. Always 0.
ZOK_API int CsLabelInit(int paperKind);
// Releases any work memory left by an unfinished area, clears every work
// array pointer, and derives the limits of the paper kind. Always 0.
ZOK_API int ZOKInitCharseg(int paperKind);
