// The block list as a singly linked list with a tail pointer, owned by one
// static object that frees the nodes when the library is unloaded.
#include "platform/basis/page/box_list.h"

#include <array>
#include <set>

#include "platform/basis/images/bit_tables.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kStatusDone = 0;
constexpr int kStatusMemory = 1;
constexpr int kStatusBadArgument = 2;

// Owns its nodes. Head and tail are both null or both set, and the tail's next is null; code that
// links or frees a node must keep this.
class BlockList {
public:
    ~BlockList() { Clear(); }

    ReserveBox* head = nullptr;
    ReserveBox* tail = nullptr;

    void Clear() {
        while (head) {
            ReserveBox* next = head->next;
            ZOK2MemFree(head);
            head = next;
        }
        tail = nullptr;
    }

    // Unlinks `node`, whose predecessor is `before` (null at the head), and frees it.
    void Remove(ReserveBox* before, ReserveBox* node) {
        (before ? before->next : head) = node->next;
        // Removing the last node moves the tail back to its predecessor, which is null when the
        // list becomes empty. Otherwise the next append would write into freed memory.
        if (tail == node) tail = before;
        ZOK2MemFree(node);
    }
};

BlockList g_blocks;

// Makes a box that is not yet linked, with its reversed flag 0 and next null. Corners are
// inclusive, so left equal to right is a valid box one dot wide. On null, the reason is in
// `status`.
ReserveBox* NewBox(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t value1, int32_t value2,
                   int* status) {
    if (left < 0 || top < 0 || right < left || bottom < top) {
        *status = kStatusBadArgument;
        return nullptr;
    }
    auto* box = static_cast<ReserveBox*>(ZOK2MemAlloc(sizeof(ReserveBox)));
    if (!box) {
        *status = kStatusMemory;
        return nullptr;
    }
    *box = ReserveBox{left, top, right, bottom, value1, value2, 0, nullptr};
    *status = kStatusDone;
    return box;
}

bool SameCorners(const ReserveBox& a, const ReserveBox& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool ValidImage(const ZOK_IMAGE* image) {
    return image && image->data && image->width > 0 && image->height > 0 &&
           image->bytesPerRow >= (image->width + 7) / 8;
}

// The box's columns and rows inside the image; false when none are.
bool ClipToImage(const ZOK_IMAGE& image, const ReserveBox& box, int* x1, int* y1, int* x2, int* y2) {
    const int64_t left = box.left < 0 ? 0 : box.left, top = box.top < 0 ? 0 : box.top;
    const int64_t right = box.right >= image.width ? image.width - 1 : box.right;
    const int64_t bottom = box.bottom >= image.height ? image.height - 1 : box.bottom;
    // A box wholly outside ends up crossed: left 120 in an image 100 wide gives right 99.
    if (left > right || top > bottom) return false;
    *x1 = static_cast<int>(left);
    *y1 = static_cast<int>(top);
    *x2 = static_cast<int>(right);
    *y2 = static_cast<int>(bottom);
    return true;
}

// Mask of the dots x1..x2 that fall in byte `b` of a row.
uint8_t SpanMask(int b, int x1, int x2) {
    // For dots 3..12, byte 0 gives from 3 and to 7, mask 0x1F; byte 1 gives from 0 and to 4, mask
    // 0xF8. `b` must lie between x1 >> 3 and x2 >> 3.
    const int first = b * 8, last = first + 7;
    const int from = x1 > first ? x1 - first : 0, to = x2 < last ? x2 - first : 7;
    return static_cast<uint8_t>((0xFF >> from) & (0xFF << (7 - to)));
}
}  // namespace

ZOK_API int BASIS_AddToHead(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t value1,
                            int32_t value2) {
    int status = kStatusDone;
    ReserveBox* box = NewBox(left, top, right, bottom, value1, value2, &status);
    if (!box) return status;
    box->next = g_blocks.head;
    g_blocks.head = box;
    // The first box is also the last one, so a later BASIS_AddToTail links behind it.
    if (!g_blocks.tail) g_blocks.tail = box;
    return kStatusDone;
}

ZOK_API int BASIS_AddToTail(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t value1,
                            int32_t value2) {
    int status = kStatusDone;
    ReserveBox* box = NewBox(left, top, right, bottom, value1, value2, &status);
    if (!box) return status;
    (g_blocks.tail ? g_blocks.tail->next : g_blocks.head) = box;
    g_blocks.tail = box;
    return kStatusDone;
}

ZOK_API int BASIS_RemoveBoxAt(const ZOK_RECT* rect) {
    if (!rect || rect->width <= 0 || rect->height <= 0) return kStatusBadArgument;
    // Turns position and size into inclusive corners: x 10 with width 5 gives right 14.
    // SameCorners ignores the zeros that follow.
    const ReserveBox wanted{rect->x, rect->y, rect->x + rect->width - 1, rect->y + rect->height - 1, 0, 0, 0,
                            nullptr};
    // `before` trails one node behind because the list has no back links and Remove needs the
    // predecessor. Just the first match goes; a second box with the same corners needs another
    // call.
    for (ReserveBox *before = nullptr, *node = g_blocks.head; node; before = node, node = node->next) {
        if (SameCorners(*node, wanted)) {
            g_blocks.Remove(before, node);
            return kStatusDone;
        }
    }
    return kStatusBadArgument;
}

// Frees every node, so pointers got earlier from BASIS_GetReserveBox or GetBlockPtr must not be
// used afterwards.
ZOK_API int BASIS_RemoveAll() {
    g_blocks.Clear();
    return kStatusDone;
}

ZOK_API int BASIS_SetReserveBox() {
    // One pass with a set of the corners seen so far (lists of colour
    // segmentation and box files can be long).
    try {
        std::set<std::array<int32_t, 4>> seen;
        ReserveBox* before = nullptr;
        for (ReserveBox* node = g_blocks.head; node;) {
            // Read before Remove can free the node.
            ReserveBox* next = node->next;
            // insert reports false for corners already seen, so the box nearest the head stays and
            // the values of later repeats are dropped with them.
            if (!seen.insert({node->left, node->top, node->right, node->bottom}).second) {
                g_blocks.Remove(before, node);
            } else {
                node->reversed = 0;
                // Moves on only past a kept node; after a removal the predecessor of the next node
                // is still the same.
                before = node;
            }
            node = next;
        }
    } catch (...) {
        // Nodes not yet reached also keep their old reversed flag.
        return kStatusMemory;  // the list is whole; only some repeats may remain
    }
    return kStatusDone;
}

// The list keeps ownership: the caller must not free the node, and the pointer is valid only until
// that box is removed. Null when the list is empty.
ZOK_API ReserveBox* BASIS_GetReserveBox() { return g_blocks.head; }

ZOK_API ReserveBox* GetBlockPtr() { return g_blocks.head; }

ZOK_API int JudgeReverse(const ZOK_IMAGE* image, const ReserveBox* box) {
    if (!ValidImage(image) || !box) return 0;
    int x1, y1, x2, y2;
    if (!ClipToImage(*image, *box, &x1, &y1, &x2, &y2)) return 0;
    int64_t black = 0;
    for (int y = y1; y <= y2; ++y) {
        const uint8_t* row = image->data + static_cast<size_t>(y) * image->bytesPerRow;
        // The mask drops dots outside the box from the edge bytes, so they do not count as black.
        for (int b = x1 >> 3; b <= x2 >> 3; ++b) black += ZOK_add_table[row[b] & SpanMask(b, x1, x2)];
    }
    const int64_t area = static_cast<int64_t>(x2 - x1 + 1) * (y2 - y1 + 1);
    // Black must be more than half of the clipped area, not of the whole box: 50 of 100 dots gives
    // 0, 51 gives 1.
    return black * 2 > area ? 1 : 0;
}

ZOK_API int BASIS_ReverseRect(ZOK_IMAGE* image, const ReserveBox* box) {
    if (!ValidImage(image) || !box) return kStatusBadArgument;
    int x1, y1, x2, y2;
    // A box with no dots in the image leaves nothing to invert and counts as success.
    if (!ClipToImage(*image, *box, &x1, &y1, &x2, &y2)) return kStatusDone;
    for (int y = y1; y <= y2; ++y) {
        uint8_t* row = image->data + static_cast<size_t>(y) * image->bytesPerRow;
        // XOR flips the box's dots alone, so a second call with the same box restores the image.
        // The box's reversed flag is not changed here.
        for (int b = x1 >> 3; b <= x2 >> 3; ++b) row[b] ^= SpanMask(b, x1, x2);
    }
    return kStatusDone;
}
