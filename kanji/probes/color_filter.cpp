// The colour-filter probes. The rectangle probe lays the page out, walks
// the top-level regions in order and reads each text region that is large
// enough until one gives a usable weight; the weight probe reads the whole
// image. The region tree and every chain are freed on each way out.
#include "kanji/probes/color_filter.h"

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/imagelib/image/image_records.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/region_tree.h"
#include "kanji/probes/area_read.h"
#include "kanji/probes/recog_weights.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/records/region_record.h"

namespace {
constexpr const char* kSource = "char/colorfilter";
constexpr int kStatusNotFound = 1;
constexpr int kStatusBadArgument = 2;
constexpr int16_t kTypeHorizontal = 0;
constexpr int16_t kTypeVertical = 1;
constexpr int kWeightStoreCount = 1;
constexpr int kWeightCompare = 0;

// The last two values are a width and a height, not a far corner: a 640 by 480 image gives {0, 0,
// 640, 480}.
ZOK_RECT WholeImage(const ZOK_IMAGE& image) {
    return ZOK_RECT{0, 0, image.width, image.height};
}

// Only the first rectangle is measured, and both of its sides must reach kProbeMinRegionSide; a
// side of exactly that length passes. The pointer and count tests stand before rects[0] so that a
// region without rectangles is turned down before it is read.
bool Usable(const _ZOK_REGN& region) {
    return (region.type == kTypeHorizontal || region.type == kTypeVertical) && region.rects != nullptr &&
           region.rectCount > 0 && region.rects[0].width >= kProbeMinRegionSide &&
           region.rects[0].height >= kProbeMinRegionSide;
}
}  // namespace

// held_ takes the saved count before Save is called, so the destructor goes back to the level that
// stood before this object. Without g_pConst nothing is saved or set.
ProbeSettings::ProbeSettings() : held_(g_pConst ? g_pConst->SavedCount() : 0) {
    if (g_pConst == nullptr) return;
    g_pConst->Save();
    g_pConst->segVariant = 0;
    g_pConst->postProcMode = 0;
    g_pConst->probeMode = 1;
}
// Runs on each return and also while an exception unwinds, so the settings are back before a catch
// body starts.
ProbeSettings::~ProbeSettings() {
    if (g_pConst) g_pConst->RestoreTo(held_);
}

ZOK_API int ZOK2GetColorFilterRect(ZOK_IMAGE* image, ZOK_RECT* rect, int16_t* type, int* weight, int* count) {
    _ZOK_REGN* tree = nullptr;
    try {
        ZOK_LOG(kSource, "ZOK2GetColorFilterRect 実行中…\n");
        // Tested before the character class and the settings are touched, so a bad argument leaves
        // the engine's state as it was.
        if (!imagelib::IsUsableImage(image) || rect == nullptr || type == nullptr || weight == nullptr ||
            count == nullptr) {
            ZOK_LOG(kSource, "ZOK2GetColorFilterRect end %d (bad argument)\n", kStatusBadArgument);
            return kStatusBadArgument;
        }
        ZOK2SetCharClass0(kProbeClassWord);
        ProbeSettings settings;
        ZOK_RECT whole = WholeImage(*image);
        const int layout = ZOK2LayoutRecog(image, &whole, &tree);
        // The caller sees any layout failure as "not found"; the layout's own status goes only to
        // the log.
        if (layout != 0) {
            ZOK2FreeRegionInf(tree);
            ZOK_LOG(kSource, "ZOK2GetColorFilterRect end %d (layout %d)\n", kStatusNotFound, layout);
            return kStatusNotFound;
        }
        int status = kStatusNotFound;
        for (const _ZOK_REGN* region = tree; region; region = region->next) {
            if (!Usable(*region)) continue;
            // A copy, because the area read takes a non-const rectangle; the result below is taken
            // from the region itself.
            ZOK_RECT area = region->rects[0];
            _ZOK_CandInf* chain = nullptr;
            // A region that cannot be read does not end the search. The region's type, 0 or 1
            // after Usable, serves as the reading direction.
            if (ReadAreaToEnd(image, &area, region->type, &chain) != 0) {
                ZOK2FreeCandInf(chain);
                continue;
            }
            int counted = 0;
            const int w = CalcRecogWeight(chain, &counted, kWeightStoreCount);
            ZOK2FreeCandInf(chain);
            // The four outputs are written only past this point, so they keep the caller's values
            // when no region qualifies.
            if (w == kUnusableWeight) continue;
            *rect = region->rects[0];
            *type = region->type;
            *weight = w;
            *count = counted;
            status = 0;
            break;
        }
        ZOK2FreeRegionInf(tree);
        ZOK_LOG(kSource, "ZOK2GetColorFilterRect end %d\n", status);
        return status;
    } catch (...) {
        // The tree is declared outside the try block so that it can be reached here; it is still
        // null if the layout was never run.
        ZOK2FreeRegionInf(tree);
        ZOK_LOG(kSource, "ZOK2GetColorFilterRect failed\n");
        return kStatusNotFound;
    }
}

ZOK_API int ZOK2CalcFilterWeight(const ZOK_IMAGE* image, int16_t type, int reference, int* weight) {
    try {
        ZOK_LOG(kSource, "ZOK2CalcFilterWeight(%d, %d) 実行中…\n", type, reference);
        if (!imagelib::IsUsableImage(image) || weight == nullptr) {
            ZOK_LOG(kSource, "ZOK2CalcFilterWeight end %d (bad argument)\n", kStatusBadArgument);
            return kStatusBadArgument;
        }
        ZOK2SetCharClass0(kProbeClassWord);
        ProbeSettings settings;
        *weight = kUnusableWeight;
        ZOK_RECT whole = WholeImage(*image);
        _ZOK_CandInf* chain = nullptr;
        // `reference` is a by-value parameter, so the pointer passed here cannot change the
        // caller's number.
        if (ReadAreaToEnd(image, &whole, type, &chain) == 0) *weight = CalcRecogWeight(chain, &reference, kWeightCompare);
        ZOK2FreeCandInf(chain);
        ZOK_LOG(kSource, "ZOK2CalcFilterWeight end 0 weight %d\n", *weight);
        // A failed read also returns 0; the caller recognises it by *weight, which then still
        // holds kUnusableWeight.
        return 0;
    } catch (...) {
        ZOK_LOG(kSource, "ZOK2CalcFilterWeight failed\n");
        return 0;
    }
}
