// Layout post-steps (see layout_post_steps.h).
#include "pagehub/src/recognition/layout_post_steps.h"

#include "pagehub/src/pdf/pdf_parameters.h"
#include "pagehub/src/colours/region_colour.h"
#include "pagehub/src/recognition/text_recheck.h"
#include "platform/basis/page/page_state.h"

namespace {
constexpr int16_t kReverseFlag = 0x80;
constexpr int16_t kReversedHorizontal = kReverseFlag + 0;
constexpr int16_t kReversedVertical = kReverseFlag + 1;
}  // namespace

void FoldReversedRegionKinds(_ZOK_REGN* tree) {
    for (_ZOK_REGN* r = tree; r != nullptr; r = r->next) {
        // Compares whole values rather than testing the bit, so 128 becomes 0 and 129 becomes 1,
        // while a kind such as 130 stays as it is.
        if (r->type == kReversedHorizontal || r->type == kReversedVertical) r->type -= kReverseFlag;
    }
}

void RunLayoutPostSteps(const BITMAPINFOHEADER* colourPage, const ZOK_IMAGE* binaryPage, _ZOK_REGN** tree) {
    if (tree == nullptr) return;
    // Comes first because the re-check reads minimumTextSize from these parameters.
    SetPdfParameters();
    RecheckTextRegions(tree);
    // Folding before the re-check would have white-on-black regions judged as plain text, on the
    // uninverted page.
    FoldReversedRegionKinds(*tree);
    if (colourPage != nullptr) ClassifyFigureRegionsByColor(colourPage, binaryPage, *tree);
    BASIS_SetRegion(binaryPage, *tree);
}
