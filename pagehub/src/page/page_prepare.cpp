// Image preparation (see page_prepare.h).
//
// The binary page is made from the host's page once (1-bit pages are read
// as they are, others binarised by the support library), then every engine
// call gets a copy of it in which each block of the box list that is white
// on black is inverted: the whole image by the support library, any other
// block by the engine, which also cleans the white runs along its border.
// The inverted blocks go to the engine as a list of rectangles.
//
// On the enlarged page a block's corners map to left x f, top x f,
// (right + 1) x f - 1 and (bottom + 1) x f - 1, so that an enlarged block
// covers every dot of its page block and a whole-page block stays the
// whole image.
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/binding/export_lock.h"

#include <cstring>
#include <utility>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/binding/outside_handover.h"
#include "pagehub/src/page/block_judgement.h"
#include "pagehub/src/page/page_check.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/resize_image.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/page/box_list.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/images/dib_image.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "pagehub/prepare";
constexpr int kLastImageMode = 4;
constexpr int32_t kMaxEnlargeDpi = 200;
constexpr int32_t kEnlargeShortSide = 1984;  // dots
constexpr int32_t kEnlargeLongSide = 2808;   // dots
constexpr uint16_t kColourBits = 24;

// A block's corners in the image that a call sees.
struct Corners {
    int32_t left, top, right, bottom;
};

// A list of ZOK_BOX_LIST nodes kept in order and freed as a whole.
class ReverseList {
public:
    ReverseList() = default;
    ReverseList(const ReverseList&) = delete;
    ReverseList& operator=(const ReverseList&) = delete;
    ~ReverseList() {
        while (head_ != nullptr) {
            ZOK_BOX_LIST* next = head_->next;
            ZOK2MemFree(head_);
            head_ = next;
        }
    }
    bool Append(const Corners& c) {
        auto* node = static_cast<ZOK_BOX_LIST*>(ZOK2MemAlloc(sizeof(ZOK_BOX_LIST)));
        if (node == nullptr) return false;
        *node = ZOK_BOX_LIST{static_cast<int16_t>(c.left), static_cast<int16_t>(c.top), static_cast<int16_t>(c.right),
                             static_cast<int16_t>(c.bottom), nullptr};
        (tail_ == nullptr ? head_ : tail_->next) = node;
        tail_ = node;
        return true;
    }
    // To the engine and to the Latin-script recognizer (not bound: skipped).
    void HandOver() const {
        if (g_kanji.ZOK2JSetReverseRect != nullptr) g_kanji.ZOK2JSetReverseRect(head_);
        PassReverseRectsToLatinRecognizer(head_);
    }

private:
    ZOK_BOX_LIST* head_ = nullptr;
    ZOK_BOX_LIST* tail_ = nullptr;
};

bool CopyImage(const ZOK_IMAGE& source, ZOK_IMAGE* image) {
    const size_t bytes = static_cast<size_t>(source.height) * static_cast<size_t>(source.bytesPerRow);
    auto* rows = static_cast<uint8_t*>(ZOK2MemAlloc(bytes == 0 ? 1 : bytes));
    if (rows == nullptr) return false;
    if (bytes != 0) std::memcpy(rows, source.data, bytes);
    image->data = rows;
    image->width = source.width;
    image->height = source.height;
    image->bytesPerRow = source.bytesPerRow;
    return true;
}

ReserveBox AsBox(const Corners& c) { return ReserveBox{c.left, c.top, c.right, c.bottom, 0, 0, 0, nullptr}; }

bool IsWholeImage(const Corners& c, const ZOK_IMAGE& image) {
    return c.left == 0 && c.top == 0 && c.right == image.width - 1 && c.bottom == image.height - 1;
}

// Mode 4: the block holds the rectangle or lies inside it.
bool BlockMatchesRect(const ReserveBox& b, const ZOK_RECT& r) {
    const int32_t right = r.x + r.width - 1;
    const int32_t bottom = r.y + r.height - 1;
    const bool holds = r.x >= b.left && r.y >= b.top && right <= b.right && bottom <= b.bottom;
    const bool inside = r.x <= b.left && r.y <= b.top && right >= b.right && bottom >= b.bottom;
    return holds || inside;
}

// Inverts one reversed block of `image` (corners in its coordinates) and
// lists it. `engineRect` is the rectangle the engine cleans. false: memory.
bool InvertBlock(ZOK_IMAGE* image, const Corners& c, ZOK_RECT engineRect, ReverseList* list) {
    ReserveBox box = AsBox(c);
    if (IsWholeImage(c, *image)) {
        BASIS_ReverseRect(image, &box);
    } else if (g_kanji.ZOK2ImageReverseForSironuki != nullptr) {
        g_kanji.ZOK2ImageReverseForSironuki(image, &engineRect);
    }
    return list->Append(c);
}

ZOK_RECT RectOf(const Corners& c) {
    return ZOK_RECT{static_cast<int16_t>(c.left), static_cast<int16_t>(c.top),
                    static_cast<int16_t>(c.right - c.left + 1), static_cast<int16_t>(c.bottom - c.top + 1)};
}

// Marks and inverts the white-on-black blocks of a fresh copy `image` of
// `source` and hands the inverted ones over. `blocks` are the blocks the
// call walks, in order, `walk` their corners in the copy; `place` gives a
// block's corners in the copy and the rectangle the engine cleans. The
// decisions of an earlier walk over the same dots are reused; otherwise
// each block is judged on the copy as the blocks before it left it, and
// the decisions are kept. 0, or 1 (memory).
template <class Place>
int InvertReversedBlocks(ZOK_IMAGE* image, const ZOK_IMAGE& source, BlockJudgement& judgement, BlockWalk walk,
                         const std::vector<ReserveBox*>& blocks, Place place) {
    const std::vector<uint8_t>* known = judgement.Recall(source, walk);
    std::vector<uint8_t> decisions;
    if (known == nullptr) decisions.reserve(blocks.size());
    ReverseList list;
    for (size_t i = 0; i < blocks.size(); ++i) {
        ReserveBox* block = blocks[i];
        const auto [c, engineRect] = place(*block);
        int reversed = 0;
        if (known != nullptr) {
            reversed = (*known)[i];
        } else {
            const ReserveBox judged = AsBox(c);
            reversed = JudgeReverse(image, &judged) != 0 ? 1 : 0;
            decisions.push_back(static_cast<uint8_t>(reversed));
        }
        block->reversed = reversed;
        if (reversed != 0 && !InvertBlock(image, c, engineRect, &list)) return kStatusFailure;
    }
    if (known == nullptr) judgement.Keep(source, std::move(walk), std::move(decisions));
    list.HandOver();
    return kStatusOk;
}

int AllocateRows(ZOK_IMAGE* out, int32_t width, int32_t height, int32_t bytesPerRow) {
    const size_t bytes = static_cast<size_t>(height) * static_cast<size_t>(bytesPerRow);
    auto* rows = static_cast<uint8_t*>(ZOK2MemCalloc(bytes == 0 ? 1 : bytes, 1));
    if (rows == nullptr) return kStatusFailure;
    out->data = rows;
    out->width = static_cast<int16_t>(width);
    out->height = static_cast<int16_t>(height);
    out->bytesPerRow = static_cast<int16_t>(bytesPerRow);
    return kStatusOk;
}
}  // namespace

int PrepareBinaryPage(ZOK_IMAGE* out) {
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    if (g_page.binaryPageStale == 0) return kStatusOk;
    FreeImage(out);
    const BITMAPINFOHEADER* page = g_page.colourPage;
    if (page->biBitCount == 1) {
        if (ZokGetImageFromDIB(page, out) == 0) return kStatusFailure;
    } else {
        const int32_t bytesPerRow = (page->biWidth + 15) / 16 * 2;
        if (AllocateRows(out, page->biWidth, page->biHeight, bytesPerRow) != kStatusOk) return kStatusFailure;
        const int status = BASIS_TextSegmentation(page, out->data, bytesPerRow, g_page.hostCallback, g_page.xDpi,
                                                  g_page.yDpi);
        if (status != 0) {
            FreeImage(out);
            return status;
        }
    }
    g_page.binaryPageStale = 0;
    ZOK_LOG(kSource, "binary page %d x %d\n", out->width, out->height);
    return kStatusOk;
}

int PrepareEnlargedBinary() {
    if (g_page.colourPage == nullptr) return kStatusNoPage;
    if (g_page.enlargedPageStale == 0) return kStatusOk;
    FreeImage(&g_page.enlargedBinaryPage);
    const int factor = g_page.enlargementFactor;
    g_page.enlargedColourPage = EnlargeDIB(g_page.colourPage, factor);
    if (g_page.enlargedColourPage == nullptr) return kStatusFailure;
    const BITMAPINFOHEADER* enlarged = g_page.enlargedColourPage;
    const int32_t bytesPerRow = (g_page.colourPage->biWidth * factor + 31) / 32 * 4;
    ZOK_IMAGE* out = &g_page.enlargedBinaryPage;
    if (AllocateRows(out, enlarged->biWidth, enlarged->biHeight, bytesPerRow) != kStatusOk) return kStatusFailure;
    const int status = BASIS_TextSegmentation(enlarged, out->data, bytesPerRow, g_page.hostCallback,
                                              factor * g_page.xDpi, factor * g_page.yDpi);
    if (status != 0) {
        FreeImage(out);
        return status;
    }
    g_page.enlargedPageStale = 0;
    return kStatusOk;
}

int BinarizeLocalImage(const BITMAPINFOHEADER* dib, ZOK_IMAGE* out) {
    if (out == nullptr || CheckDIBHeader(dib) != kStatusOk) return kStatusBadPage;
    if (dib->biWidth == 0) return kStatusBadPage;  // nothing to binarise
    if (dib->biBitCount != 1) {
        const int32_t bytesPerRow = (dib->biWidth + 31) / 32 * 4;
        if (AllocateRows(out, dib->biWidth, dib->biHeight, bytesPerRow) != kStatusOk) return kStatusFailure;
        const int status = BASIS_LocalTextSegmentation(dib, out->data, bytesPerRow, g_page.hostCallback, g_page.xDpi,
                                                       g_page.yDpi);
        if (status != 0) {
            FreeImage(out);
            return status;
        }
    } else if (ZokGetImageFromDIB(dib, out) == 0) {
        return kStatusFailure;
    }
    ReserveBox whole{0, 0, out->width - 1, out->height - 1, 0, 0, 0, nullptr};
    if (JudgeReverse(out, &whole) != 0) BASIS_ReverseRect(out, &whole);
    return kStatusOk;
}

int SetCurrentImage(int mode, const ZOK_RECT* rect, ZOK_IMAGE* image) {
    if (image == nullptr) return kStatusBadArgument;
    if (image->data != nullptr) {
        PassPageToRecognizers();
        return kStatusOk;
    }
    const int prepared = PrepareBinaryPage(&g_page.binaryPage);
    if (prepared != kStatusOk) return prepared == kStatusNoPage ? kStatusNoPage : kStatusFailure;
    if (!CopyImage(g_page.binaryPage, image)) return kStatusFailure;
    if (mode < 0 || mode > kLastImageMode) return kStatusNotBound;
    if (mode == kImageModeRectBlocks && rect == nullptr) return kStatusBadArgument;
    const bool rectMode = mode == kImageModeRectBlocks;
    BlockWalk walk;
    walk.rectMode = rectMode;
    if (rectMode) walk.rect = *rect;
    std::vector<ReserveBox*> blocks;
    for (ReserveBox* block = GetBlockPtr(); block != nullptr; block = block->next) {
        if (rectMode && !BlockMatchesRect(*block, *rect)) continue;
        blocks.push_back(block);
        walk.Add(block->left, block->top, block->right, block->bottom);
    }
    const int status = InvertReversedBlocks(
        image, g_page.binaryPage, PageJudgement(), std::move(walk), blocks, [&](const ReserveBox& block) {
            const Corners c{block.left, block.top, block.right, block.bottom};
            return std::pair<Corners, ZOK_RECT>{c, rectMode ? *rect : RectOf(c)};
        });
    if (status != kStatusOk) return status;
    PassPageToRecognizers();
    return kStatusOk;
}

int SetCurrentEnlargedImage(ZOK_IMAGE* image) {
    if (image == nullptr) return kStatusBadArgument;
    if (image->data != nullptr) {
        PassEnlargedPageToRecognizers();
        return kStatusOk;
    }
    int prepared = PrepareBinaryPage(&g_page.binaryPage);
    if (prepared == kStatusOk) prepared = PrepareEnlargedBinary();
    if (prepared != kStatusOk) return prepared == kStatusNoPage ? kStatusNoPage : kStatusFailure;
    if (!CopyImage(g_page.enlargedBinaryPage, image)) return kStatusFailure;
    const int32_t f = g_page.enlargementFactor;
    const auto scaled = [f](const ReserveBox& block) {
        return Corners{block.left * f, block.top * f, (block.right + 1) * f - 1, (block.bottom + 1) * f - 1};
    };
    BlockWalk walk;
    std::vector<ReserveBox*> blocks;
    for (ReserveBox* block = GetBlockPtr(); block != nullptr; block = block->next) {
        const Corners c = scaled(*block);
        blocks.push_back(block);
        walk.Add(c.left, c.top, c.right, c.bottom);
    }
    const int status = InvertReversedBlocks(image, g_page.enlargedBinaryPage, EnlargedPageJudgement(),
                                            std::move(walk), blocks, [&](const ReserveBox& block) {
                                                const Corners c = scaled(block);
                                                return std::pair<Corners, ZOK_RECT>{c, RectOf(c)};
                                            });
    if (status != kStatusOk) return status;
    PassEnlargedPageToRecognizers();
    ZOK_LOG(kSource, "enlarged copy %d x %d\n", image->width, image->height);
    return kStatusOk;
}

void PassPageToRecognizers() {
    if (g_kanji.ZOK2JSetOriginalImage != nullptr) {
        g_kanji.ZOK2JSetOriginalImage(g_page.colourPage, g_page.xDpi, g_page.yDpi);
    }
    PassPageToLatinRecognizer(g_page.colourPage, g_page.xDpi, g_page.yDpi);
}

void PassEnlargedPageToRecognizers() {
    const int f = g_page.enlargementFactor;
    if (g_kanji.ZOK2JSetOriginalImage != nullptr) {
        g_kanji.ZOK2JSetOriginalImage(g_page.enlargedColourPage, f * g_page.xDpi, f * g_page.yDpi);
    }
    PassPageToLatinRecognizer(g_page.enlargedColourPage, f * g_page.xDpi, f * g_page.yDpi);
}

int IsPixelReversed(int x, int y) {
    int count = 0;
    for (const ReserveBox* b = GetBlockPtr(); b != nullptr; b = b->next) {
        if (b->reversed == 1 && b->left <= x && x <= b->right && b->top <= y && y <= b->bottom) ++count;
    }
    return count % 2;
}

int ShouldEnlargePage(const BITMAPINFOHEADER* dib, int xdpi, int ydpi) {
    if (dib == nullptr || dib->biBitCount != kColourBits) return 0;
    if (xdpi > kMaxEnlargeDpi || ydpi > kMaxEnlargeDpi) return 0;
    const int32_t w = dib->biWidth;
    const int32_t h = dib->biHeight;
    const bool fits = (w <= kEnlargeShortSide && h <= kEnlargeLongSide) || (h <= kEnlargeShortSide && w <= kEnlargeLongSide);
    return fits ? 1 : 0;
}

BasisExpansionFn EngineExpansion() { return g_kanji.ZOK2ImageExpansion; }

int SetCurrentImage_AutoRotateExport(int mode, ZOK_RECT* rect, ZOK_IMAGE* image) {
    const ExportLock lock;
    if (image == nullptr || (mode == kImageModeRectBlocks && rect == nullptr)) return kStatusBadArgument;
    return SetCurrentImage(mode, rect, image);
}
