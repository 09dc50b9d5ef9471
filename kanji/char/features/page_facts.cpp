// Storage of the page facts. The reverse-rectangle list is copied node by
// node into blocks of the basis allocator, in the given order; a list that
// runs past kMaxReverseRects nodes is taken as not ending (a cycle) and
// refused like a memory failure, so a bad list can never hang the engine.
#include "kanji/char/features/page_facts.h"

#include <cstring>

#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "char/zokpage";
constexpr int kHeaderBitCountOffset = 14;  // bit count and the low half of the compression
constexpr uint32_t kMonochromeWord = 1;    // 1 bit, no compression
constexpr long kMaxReverseRects = 1L << 20;

uint8_t g_colourFlag = 0;
int g_firstValue = 0;
int g_secondValue = 0;
ReverseRectNode* g_reverseRects = nullptr;

void FreeNodes(ReverseRectNode* node) {
    while (node) {
        ReverseRectNode* next = node->next;
        ZOK2MemFree(node);
        node = next;
    }
}
}  // namespace

ZOK_API int ZOK2JSetOriginalImage(const void* header, int first, int second) {
    try {
        ZOK_LOG(kSource, "ZOK2JSetOriginalImage %d %d 実行中…\n", first, second);
        g_colourFlag = 0;
        if (header) {
            uint8_t b[4];
            std::memcpy(b, static_cast<const uint8_t*>(header) + kHeaderBitCountOffset, sizeof b);
            const uint32_t word = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
            g_colourFlag = word != kMonochromeWord ? 1 : 0;
        }
        g_firstValue = first;
        g_secondValue = second;
        ZOK_LOG(kSource, "ZOK2JSetOriginalImage end\n");
    } catch (...) {
    }
    return 0;
}

ZOK_API int ZOK2JSetReverseRect(const ZOK_BOX_LIST* list) {
    try {
        ZOK_LOG(kSource, "ZOK2JSetReverseRect 実行中…\n");
        FreeReverseRectList();
        ReverseRectNode* head = nullptr;
        ReverseRectNode** tail = &head;
        long count = 0;
        for (const ZOK_BOX_LIST* p = list; p; p = p->next) {
            auto* node = static_cast<ReverseRectNode*>(ZOK2MemAlloc(sizeof(ReverseRectNode)));
            if (!node || ++count > kMaxReverseRects) {
                ZOK2MemFree(node);
                FreeNodes(head);
                ZOK_LOG(kSource, "ZOK2JSetReverseRect: list refused\n");
                return 0;
            }
            *node = ReverseRectNode{p->x1, p->y1, p->x2, p->y2, nullptr};
            *tail = node;
            tail = &node->next;
        }
        g_reverseRects = head;
        ZOK_LOG(kSource, "ZOK2JSetReverseRect end\n");
        return 1;
    } catch (...) {
        return 0;
    }
}

bool OriginalImageIsColour() { return g_colourFlag != 0; }
int OriginalImageFirstValue() { return g_firstValue; }
int OriginalImageSecondValue() { return g_secondValue; }
const ReverseRectNode* ReverseRectList() { return g_reverseRects; }

void FreeReverseRectList() {
    FreeNodes(g_reverseRects);
    g_reverseRects = nullptr;
}
