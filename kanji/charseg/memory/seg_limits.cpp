// Limits of segmentation from the paper kind (see seg_limits.h).
//
// The area factor f (per mille) is trunc(side^2 / 4752^2 x 1000); counts
// that grow with the page area are multiplied by f / 1000 in integer steps.
#include "kanji/charseg/memory/seg_limits.h"

#include <cmath>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/memory/work_memory.h"
#include "platform/basis/process/debug_log.h"

ZOK_VISIBLE int ZOKCs_REVISE_MAX = 4802;
ZOK_VISIBLE int ZOKCs_SEPA_HIST_SIZE = 4802 * kHistRowsPerReviseUnit;
ZOK_VISIBLE int ZOKCs_SEPA_HIST_DOT = kHistDotsPerBucket;
ZOK_VISIBLE int ZOKCs_SEPA_HIST_MAX = kDefaultHistBuckets;
ZOK_VISIBLE int ZOKCs_MG_BOX_MAX = kDefaultLineBoxMax;
ZOK_VISIBLE int ZOKCs_MaxRect = 1;
ZOK_VISIBLE int ZOKCs_AET_MAX = kDefaultAetMax;
ZOK_VISIBLE int32_t imgResolution = kDefaultImgResolution;

namespace {

constexpr const char* kLabelInitSource = "boxcut/labinit";
constexpr const char* kConstValSource = "boxcut/constval";
constexpr double kSkewReserveRadians = 0.03490658503988659;  // 2 degrees
constexpr double kStandardPageArea = 22581504.0;             // 4752 x 4752 dots
constexpr int kPerMille = 1000;
constexpr int kPortraitWidth = 3200, kPortraitHeight = 4640;  // reference page of paper kind 1

// Kind 1's page until the first start-up sets one, so that an unknown kind at
// the first start still derives usable limits.
CsReferencePage g_reference = {kPortraitWidth, kPortraitHeight};

int AreaFactor(int side) {
    return static_cast<int>(std::trunc(static_cast<double>(side) * side / kStandardPageArea * kPerMille));
}

int ReviseLength(const CsReferencePage& page) {
    const int longer = page.width > page.height ? page.width : page.height;
    return static_cast<int>(std::trunc(longer + longer * std::tan(kSkewReserveRadians)));
}

bool IsLargePaper(int side) { return side > kStandardPaperSide; }

}  // namespace

CsReferencePage CsGetReferencePage() { return g_reference; }

void GetPaperSideDots(int paperKind, int* width, int* height) {
    int side = kStandardPaperSide;
    switch (paperKind) {
        case 3: case 4: side = 7136; break;
        case 5: case 6: side = 5824; break;
        case 7: case 8: side = 9504; break;
        default: break;
    }
    if (width) *width = side;
    if (height) *height = side;
}

void CsSetReferencePage(int paperKind) {
    if (paperKind == 1) g_reference = {kPortraitWidth, kPortraitHeight};
    else if (paperKind == 2) g_reference = {kPortraitHeight, kPortraitWidth};
    ZOKCs_CHAR_MAX = kDefaultCharMax;
    ZOKCs_LINE_BOX_MAX = kDefaultLineBoxMax;
}

void CsScaleLabelLimits(int paperKind) {
    int w = 0, h = 0;
    GetPaperSideDots(paperKind, &w, &h);
    if (!IsLargePaper(w) && !IsLargePaper(h)) {
        ZOK_LOG(kLabelInitSource, "paper kind %d: standard limits\n", paperKind);
        return;
    }
    const int f = AreaFactor(w);
    ZOKCs_LINE_BOX_MAX = ZOKCs_LINE_BOX_MAX * f / kPerMille;
    if (ZOKCs_LINE_BOX_MAX > kLineBoxCap) ZOKCs_LINE_BOX_MAX = kLineBoxCap;
    g_reference = {w, h};
    ZOKCs_CHAR_MAX = ZOKCs_CHAR_MAX * f / kPerMille;
}

void CsSetDefaultLimits() {
    ZOKCs_REVISE_MAX = ReviseLength(g_reference);
    ZOKCs_SEPA_HIST_SIZE = kHistRowsPerReviseUnit * ZOKCs_REVISE_MAX;
    ZOKCs_SEPA_HIST_DOT = kHistDotsPerBucket;
    ZOKCs_SEPA_HIST_MAX = kDefaultHistBuckets;
    ZOKCs_MG_BOX_MAX = ZOKCs_LINE_BOX_MAX;
    ZOKCs_MaxRect = 1;
    ZOKCs_AET_MAX = kDefaultAetMax;
    imgResolution = kDefaultImgResolution;
}

void CsScaleLimitsToPaper(int paperKind) {
    int w = 0, h = 0;
    GetPaperSideDots(paperKind, &w, &h);
    if (!IsLargePaper(w) && !IsLargePaper(h)) {
        ZOK_LOG(kConstValSource, "paper kind %d: standard constants\n", paperKind);
        return;
    }
    ZOKCs_REVISE_MAX = ReviseLength(g_reference);
    ZOKCs_SEPA_HIST_MAX = ZOKCs_REVISE_MAX / kHistDotsPerBucket;
    ZOKCs_SEPA_HIST_SIZE = ZOKCs_REVISE_MAX * ZOKCs_SEPA_HIST_MAX;
    ZOKCs_SEPA_HIST_DOT = kHistDotsPerBucket;
    ZOKCs_MG_BOX_MAX = ZOKCs_LINE_BOX_MAX > kLineBoxCap ? kLineBoxCap : ZOKCs_LINE_BOX_MAX;
    ZOKCs_MaxRect = 1;
}

void CsSetPaperConstants(int paperKind) {
    CsSetDefaultLimits();
    if (paperKind != 1 && paperKind != 2) CsScaleLimitsToPaper(paperKind);
}

ZOK_API int CsLabelInit(int paperKind) {
    try {
        CsSetReferencePage(paperKind);
        if (paperKind != 1 && paperKind != 2) CsScaleLabelLimits(paperKind);
        return ZOKInitCharseg(paperKind);
    } catch (...) {
        return 0;  // nothing here throws; the catch keeps the export sealed
    }
}

ZOK_API int ZOKInitCharseg(int paperKind) {
    try {
        // An area that never ended would otherwise lose its line chains,
        // region and work memory.
        CsEndArea();
        ZOKCs_linePtrCnt = -1;
        ClearCsGlobals();
        CsSetPaperConstants(paperKind);
        return 0;
    } catch (...) {
        return 0;
    }
}
