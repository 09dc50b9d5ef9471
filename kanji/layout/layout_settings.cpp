// Settings of layout and the test of white-on-black borders between boxes:
// two boxes may be joined unless one lies inside a reversed rectangle and
// the other does not (the first rectangle holding either decides).
#include "kanji/layout/layout_settings.h"

#include "kanji/charseg/memory/seg_limits.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSourceRecog = "layout/lay_recg";
constexpr const char* kSourceClassify = "layout/cls_rect";
constexpr int32_t kFactor4Resolution = 300;  // dots per inch from which the page is reduced 4:1
}  // namespace

uint16_t g_layoutMode = 0;
int g_reverseMode = 1;
int g_diagBoxDeleteMode = 0;
LayoutReverseRect* g_layoutReverseRects = nullptr;
const ZOK_IMAGE* g_layoutPassPage = nullptr;

int LayoutReductionFactor() { return imgResolution >= kFactor4Resolution ? 4 : 2; }

ZOK_API int ZOKSetLayoutMode(int16_t mode) {
    g_layoutMode = static_cast<uint16_t>(mode);
    return 0;
}

ZOK_API void ZOKSetReverseMode(int on) { g_reverseMode = on; }

ZOK_API void ZOKSetDiagBoxDeleteMode(int on) {
    ZOK_LOG(kSourceClassify, "ZOKSetDiagBoxDeleteMode(%d) 実行中…\n", on);
    g_diagBoxDeleteMode = on;
}

ZOK_API void ZOK2LayoutSetResolution(int32_t dpi) {
    ZOK_LOG(kSourceRecog, "ZOK2LayoutSetResolution(%d)\n", static_cast<int>(dpi));
    // Sizes derived from the resolution (block limits, reductions) are
    // products of it in 32 bits: a value outside the range is not taken.
    if (ResolutionInRange(dpi)) imgResolution = dpi;
}

ZOK_API int32_t ZOK2LayoutGetResolution() {
    ZOK_LOG(kSourceRecog, "ZOK2LayoutGetResolution() = %d\n", static_cast<int>(imgResolution));
    return imgResolution;
}

int InSameReverseArea(int x1a, int y1a, int x2a, int y2a, int x1b, int y1b, int x2b, int y2b) {
    for (const LayoutReverseRect* r = g_layoutReverseRects; r; r = r->next) {
        const int inA = x1a >= r->x1 && y1a >= r->y1 && x2a <= r->x2 && y2a <= r->y2;
        const int inB = x1b >= r->x1 && y1b >= r->y1 && x2b <= r->x2 && y2b <= r->y2;
        if (inA + inB == 1) return 0;
        if (inA + inB == 2) return 1;
    }
    return 1;
}

int InSameReverseArea(const LayoutBox* a, const LayoutBox* b) {
    return InSameReverseArea(a->x1, a->y1, a->x2, a->y2, b->x1, b->y1, b->x2, b->y2);
}
