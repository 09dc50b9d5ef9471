// The support library's page state (see page_state.h). The region copy is
// one array from the allocator, refilled at every BASIS_SetRegion.
#include "platform/basis/page/page_state.h"

#include "platform/basis/images/dib_access.h"
#include "platform/basis/page/local_threshold.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kDone = 0;
constexpr int kMemoryFailure = 1;
constexpr int kBadArgument = 2;

BasisPageState g_state{};

// Pointer and count are cleared together, so no reader finds a count for a freed array.
// ZOK2MemFree ignores null, so a repeated call is harmless.
void DropRegions() {
    ZOK2MemFree(g_state.regions);
    g_state.regions = nullptr;
    g_state.regionCount = 0;
}

// Siblings are walked by the loop and children by recursion: a root with two childless children
// gives 3. It must visit the same nodes as CopyRegions, because its result sizes the array that
// CopyRegions fills without a bounds check.
int32_t CountRegions(const _ZOK_REGN* region) {
    int32_t count = 0;
    for (; region != nullptr; region = region->next) count += 1 + CountRegions(region->child);
    return count;
}

void CopyRegions(const _ZOK_REGN* region, BasisRegionCopy* out, int32_t* at) {
    for (; region != nullptr; region = region->next) {
        // The index is shared through the pointer by all recursion levels, so a region's
        // descendants fill the slots right after it, before its next sibling.
        BasisRegionCopy& copy = out[(*at)++];
        // A region without a rectangle still takes its slot, with a zero bound, to keep the count
        // right.
        copy.bound = region->bound != nullptr ? *region->bound : ZOK_RECT{0, 0, 0, 0};
        copy.kind = region->type;
        CopyRegions(region->child, out, at);
    }
}

bool ReadableBitCount(unsigned bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }
}  // namespace

int BASIS_Initiate() { return kDone; }

void BASIS_Terminate() {
    // Must come before the state is overwritten below, which would lose the pointer to the array.
    DropRegions();
    basis::ReleasePageThreshold();
    g_state = BasisPageState{};
}

int BASIS_SetImageInfo(BITMAPINFOHEADER* page, void* hostCallback, int32_t xDpi, int32_t yDpi) {
    // Cleared before the checks, so a rejected page also removes the previous one; the regions,
    // callback and resolution then keep their old values.
    g_state.page = nullptr;
    if (page == nullptr || page->biWidth <= 0 || page->biHeight <= 0 || !ReadableBitCount(page->biBitCount) ||
        !DIBPaletteCountFits(page)) {
        return kBasisFailure;
    }
    DropRegions();
    g_state.page = page;
    g_state.hostCallback = hostCallback;
    g_state.xDpi = xDpi;
    g_state.yDpi = yDpi;
    return kBasisImageInfoSet;
}

int BASIS_SetRegion(const ZOK_IMAGE* binaryPage, const _ZOK_REGN* tree) {
    if (binaryPage == nullptr) return kBadArgument;
    DropRegions();
    const int32_t count = CountRegions(tree);
    if (count == 0) return kDone;
    auto* regions = static_cast<BasisRegionCopy*>(ZOK2MemAlloc(sizeof(BasisRegionCopy) * static_cast<size_t>(count)));
    if (regions == nullptr) return kMemoryFailure;
    int32_t at = 0;
    CopyRegions(tree, regions, &at);
    g_state.regions = regions;
    g_state.regionCount = count;
    return kDone;
}

const BasisPageState* BASIS_GetPageState() { return &g_state; }
