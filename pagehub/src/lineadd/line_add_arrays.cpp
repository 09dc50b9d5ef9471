// The growable arrays of the table-line addition (TaggedArray): a marker
// proves that an array was initialised, elements are added one at a time
// and the block grows by kTaggedGrowth elements; and the boxes of the
// table's ruled lines, added to the run's known-line array.
#include <cstring>

#include "pagehub/src/lineadd/line_add.h"
#include "platform/basis/process/memory.h"
#include "pagehub/src/binding/status_codes.h"

// Keeps arrays of equal-sized elements in one block that is replaced by a larger one as it fills.
// Appending refuses an array without the marker, so a reset has to come first, followed by setting
// the element size, which the reset clears to 0. The known-line function does both on its first
// box.
bool HasTaggedMarker(const TaggedArray& array) {
    return std::memcmp(array.marker, kTaggedMarker, kTaggedMarkerBytes) == 0;
}

// The old block is freed only if the marker is there; without it the elements pointer may be
// garbage.
void ResetTaggedArray(TaggedArray* array) {
    if (array == nullptr) return;
    if (HasTaggedMarker(*array)) ZOK2MemFree(array->elements);
    std::memset(array, 0, sizeof *array);
    std::memcpy(array->marker, kTaggedMarker, kTaggedMarkerBytes);
}

int AppendToTaggedArray(LineAddContext* context, TaggedArray* array, const void* element, int size) {
    if (array == nullptr) {
        SetLineAddMessage(context, "配列追加：配列情報引数のポインタが不正です");
        return kStatusBadArgument;
    }
    if (element == nullptr) {
        SetLineAddMessage(context, "配列追加：追加データ引数が不正です");
        return kStatusBadArgument;
    }
    if (size <= 0) {
        SetLineAddMessage(context, "配列追加：追加データサイズ引数が不正です");
        return kStatusBadArgument;
    }
    if (!HasTaggedMarker(*array)) {
        SetLineAddMessage(context, "配列追加：配列情報引数が不正です");
        return kStatusBadArgument;
    }
    if (array->elementSize > 0 && array->elementSize != size) {
        SetLineAddMessage(context, "配列追加：追加データサイズ引数が不正です");
        return kStatusBadArgument;
    }
    const size_t elementBytes = array->elementSize > 0 ? static_cast<size_t>(array->elementSize)
                                                       : static_cast<size_t>(kTaggedDefaultElement);
    // No capacity is stored: a count that is a multiple of 128 means the block is full or not yet
    // made. With 148-byte boxes, count 0 allocates 18944 bytes and count 128 allocates 37888.
    // Growth moves the elements, so pointers into the old block become invalid.
    if (array->count % kTaggedGrowth == 0) {
        const size_t bytes = static_cast<size_t>(array->count + kTaggedGrowth) * elementBytes;
        void* grown = ZOK2MemAlloc(bytes);
        if (grown == nullptr) {
            SetLineAddMessage(context, "配列追加：メモリ確保に失敗しました");
            return kStatusFailure;
        }
        std::memset(grown, 0, bytes);
        if (array->count > 0) std::memcpy(grown, array->elements, static_cast<size_t>(array->count) * elementBytes);
        ZOK2MemFree(array->elements);
        array->elements = grown;
    }
    // With an element size of 0 nothing is copied: the slot stays zero and only the count rises.
    if (array->elementSize > 0) {
        std::memcpy(static_cast<char*>(array->elements) + static_cast<size_t>(array->count) * elementBytes, element,
                    elementBytes);
    }
    array->count += 1;
    return kStatusOk;
}

int AddKnownLineBox(LineAddContext* context, int x1, int y1, int x2, int y2, uint32_t colour, int kind) {
    if (context == nullptr) return kStatusBadArgument;
    LineAddBox box{};
    box.fx1 = box.x1 = x1;
    box.fy1 = box.y1 = y1;
    box.fx2 = box.x2 = x2;
    box.fy2 = box.y2 = y2;
    for (int& state : box.side) state = kKnownSideState;
    // Adds one bit to the shared state that tells the direction: 0x10000000 for horizontal,
    // 0x08000000 for any other kind.
    box.side[kSideLeft] = kind == kKnownKindHorizontal ? kKnownLeftHorizontal : kKnownLeftVertical;
    box.leftFrom = box.leftTo = x1;
    box.rightFrom = box.rightTo = x2;
    box.topFrom = box.topTo = y1;
    box.bottomFrom = box.bottomTo = y2;
    box.colour = colour;
    if (!HasTaggedMarker(context->knownLines)) {
        ResetTaggedArray(&context->knownLines);
        // Needed before the append, which would otherwise count the box without storing it.
        context->knownLines.elementSize = sizeof(LineAddBox);
    }
    return AppendToTaggedArray(context, &context->knownLines, &box, sizeof box);
}
