// The PDF region chain (see pdf_region_chain.h). Nodes, rectangles and
// bound rectangles come from the support library's allocator, every other
// field zero, so the chain is freed here without the engine.
#include "pagehub/src/pdf/pdf_region_chain.h"

#include <algorithm>

#include "pagehub/src/recognition/text_recheck.h"
#include "platform/basis/process/memory.h"

namespace {
// One offset serves both text kinds, so the vertical pair must lie as far apart as the horizontal
// pair.
constexpr int16_t kReversedOffset = kKindReversedHorizontal - kKindHorizontalText;
// Black at least 1.25 times white: black × 4 ≥ white × 5.
constexpr long kBlackWeight = 4;
constexpr long kWhiteWeight = 5;

// The rectangle cut to the image; nothing left gives width or height 0 at
// a corner on the page.
ZOK_RECT ClipToImage(const PdfRegionInfo& r, const ZOK_IMAGE& image) {
    const int x0 = std::clamp<int>(r.x, 0, image.width);
    const int y0 = std::clamp<int>(r.y, 0, image.height);
    // The lower bound x0 keeps the width from going negative. On an image 100 wide, x -10 with
    // width 30 gives 0 to 20, and x 150 gives 100 to 100, width 0.
    const int x1 = std::clamp<int>(r.x + r.width, x0, image.width);
    const int y1 = std::clamp<int>(r.y + r.height, y0, image.height);
    return ZOK_RECT{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0),
                    static_cast<int16_t>(y1 - y0)};
}

int BlackDotsOfRow(const uint8_t* row, int x0, int x1) {
    int black = 0;
    // The leftmost dot is the highest bit of its byte and a set bit is black: x = 10 reads byte 1,
    // shifted right by 5. x1 itself is not counted.
    for (int x = x0; x < x1; ++x) black += (row[x >> 3] >> (7 - (x & 7))) & 1;
    return black;
}
}  // namespace

// An unknown host kind becomes horizontal text, so such a region still gets layers.
int16_t PdfNodeKind(uint16_t hostKind) {
    switch (hostKind) {
        case 0: return kKindHorizontalText;
        case 1: return kKindVerticalText;
        case 2: return kKindTable;
        case 3: return kKindFigure;
        case 4: return kKindOther;
        default: return kKindHorizontalText;
    }
}

int IsLayeredKind(int16_t kind) {
    return (kind == kKindHorizontalText || kind == kKindVerticalText || kind == kKindTable ||
            kind == kKindReversedHorizontal || kind == kKindReversedVertical)
               ? 1
               : 0;
}

// ColourLayers sizes the record array by this count, and BuildRegionColorLayers moves on one
// record per node passing the same IsLayeredKind test, so both must keep using it.
int CountLayeredNodes(const _ZOK_REGN* chain) {
    int count = 0;
    for (const _ZOK_REGN* n = chain; n != nullptr; n = n->next) count += IsLayeredKind(n->type);
    return count;
}

int IsMostlyBlack(const ZOK_IMAGE* image, const ZOK_RECT& rect) {
    // Without the size test an empty rectangle would count as mostly black, since 0 >= 0 holds.
    if (image == nullptr || image->data == nullptr || rect.width <= 0 || rect.height <= 0) return 0;
    long black = 0;
    // The rows are read without a bounds check, so the rectangle must already be clipped to the
    // image.
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        black += BlackDotsOfRow(image->data + static_cast<size_t>(y) * image->bytesPerRow, rect.x, rect.x + rect.width);
    }
    const long white = static_cast<long>(rect.width) * rect.height - black;
    // Of 90 dots, 50 black and 40 white give 200 >= 200 and pass; 49 and 41 give 196 against 205
    // and fail.
    return black * kBlackWeight >= white * kWhiteWeight ? 1 : 0;
}

void FreePdfRegionChain(_ZOK_REGN* chain) {
    while (chain != nullptr) {
        _ZOK_REGN* next = chain->next;
        ZOK2MemFree(chain->rects);
        ZOK2MemFree(chain->bound);
        ZOK2MemFree(chain);
        chain = next;
    }
}

// On failure the chain is freed and left null, so the caller has nothing to release. A null region
// list succeeds with an empty chain.
int BuildPdfRegionChain(const PdfRegionInfo* regions, const ZOK_IMAGE* binary, _ZOK_REGN** chain) {
    if (chain == nullptr) return 1;
    *chain = nullptr;
    if (binary == nullptr) return 1;
    _ZOK_REGN** tail = chain;
    for (const PdfRegionInfo* r = regions; r != nullptr; r = r->next) {
        auto* node = static_cast<_ZOK_REGN*>(ZOK2MemCalloc(1, sizeof(_ZOK_REGN)));
        if (node == nullptr) {
            FreePdfRegionChain(*chain);
            *chain = nullptr;
            return 1;
        }
        *tail = node;
        // Linking the node before its rectangles are allocated lets the failure path below free it
        // with the rest; appending at the tail keeps the host's order.
        tail = &node->next;
        node->rects = static_cast<ZOK_RECT*>(ZOK2MemCalloc(1, sizeof(ZOK_RECT)));
        node->bound = static_cast<ZOK_RECT*>(ZOK2MemCalloc(1, sizeof(ZOK_RECT)));
        if (node->rects == nullptr || node->bound == nullptr) {
            FreePdfRegionChain(*chain);
            *chain = nullptr;
            return 1;
        }
        node->rectCount = 1;
        *node->rects = ClipToImage(*r, *binary);
        *node->bound = *node->rects;
        node->type = PdfNodeKind(r->kind);
        // Only text can turn into a reversed kind; a mostly black table or figure keeps its own.
        if ((node->type == kKindHorizontalText || node->type == kKindVerticalText) &&
            IsMostlyBlack(binary, *node->rects) != 0) {
            node->type = static_cast<int16_t>(node->type + kReversedOffset);
        }
    }
    return 0;
}
