// Creation and release of the per-call work data. Each buffer is one block
// of the basis allocator, zero-filled, so a failed start leaves nothing that
// ZOKFreeKanjiRcg cannot release.
#include "kanji/char/dict/recog_work.h"

#include <cstring>

#include "kanji/char/features/feature_core.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

// These pointers are one shared set with no count of users: a second ZOKInitKanjiRcg clears the
// contents for everyone, and one ZOKFreeKanjiRcg ends the buffers for everyone.
int16_t* RunStore = nullptr;
int16_t** RunRows = nullptr;
uint8_t* MeshBuffer = nullptr;
uint8_t* PeriBuffer = nullptr;
uint8_t* PeriSecondHalf = nullptr;
uint16_t* ClusterDist = nullptr;
uint16_t* CandCategories = nullptr;
int16_t* PrevIndex = nullptr;
uint16_t* PrevFineDist = nullptr;
uint16_t* FineDist = nullptr;
uint16_t* MeshScreen = nullptr;
uint16_t* PeriScreen = nullptr;
uint16_t* FineCodes = nullptr;
uint16_t* TopDists = nullptr;
uint16_t* TopCodes = nullptr;
uint16_t* FineOrder = nullptr;
uint16_t* MeshOrder = nullptr;
uint16_t* PeriOrder = nullptr;
uint16_t* PrevShortlist = nullptr;

namespace {
constexpr const char* kSource = "char/zokrcg";

// Allocates (or clears, when it exists) one zero-filled buffer.
template <typename T>
bool Provide(T*& slot, size_t count) {
    // The size of an existing buffer is not recorded, so each slot must be given the same count on
    // every call; a larger one would clear past the block's end.
    if (slot) {
        std::memset(slot, 0, count * sizeof(T));
        return true;
    }
    slot = static_cast<T*>(ZOK2MemCalloc(count, sizeof(T)));
    return slot != nullptr;
}

template <typename T>
void Release(T*& slot) {
    ZOK2MemFree(slot);
    slot = nullptr;
}

// The u16 candidate lists, in the order they are created.
uint16_t** const kWorkLists[] = {&CandCategories, &PrevFineDist, &FineDist,  &MeshScreen, &PeriScreen,
                                 &FineCodes,      &TopDists,     &TopCodes,  &FineOrder,  &MeshOrder,
                                 &PeriOrder,      &PrevShortlist};
}  // namespace

ZOK_API int ZOKInitKanjiRcg() {
    try {
        using charfeat::kRunSide;
        if (!Provide(RunStore, static_cast<size_t>(kRunSide) * kRunSide)) return 1;
        if (!Provide(RunRows, kRunSide)) return 1;
        // Row i starts i * kRunSide elements into RunStore. The pointers are rebuilt on every call
        // because Provide has just zeroed RunRows, even when it already existed.
        for (int i = 0; i < kRunSide; ++i) RunRows[i] = RunStore + static_cast<size_t>(i) * kRunSide;
        if (!Provide(MeshBuffer, charfeat::kMeshCells)) return 1;
        if (!Provide(PeriBuffer, charfeat::kPeriBytes)) return 1;
        // Points into PeriBuffer and owns nothing, so the release only sets it to null and never
        // frees it.
        PeriSecondHalf = PeriBuffer + charfeat::kPeriHalf;
        if (!Provide(ClusterDist, kClusterCount)) return 1;
        if (!Provide(PrevIndex, kWorkListEntries)) return 1;
        // Lists made before a failure stay allocated, which is why RecogOneChar calls
        // ZOKFreeKanjiRcg after a failed start too.
        for (uint16_t** list : kWorkLists) {
            if (!Provide(*list, kWorkListEntries)) return 1;
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

ZOK_API void ZOKFreeKanjiRcg() {
    try {
        Release(RunStore);
        Release(RunRows);
        // Stopping here relies on the creation order: the mesh buffer is made before all the
        // buffers below, so a first start that failed on it made none of them.
        if (!MeshBuffer) {
            ZOK_LOG(kSource, "ZOKFreeKanjiRcg: no mesh buffer\n");
            return;
        }
        Release(MeshBuffer);
        Release(PeriBuffer);
        PeriSecondHalf = nullptr;
        Release(ClusterDist);
        Release(PrevIndex);
        for (uint16_t** list : kWorkLists) Release(*list);
    } catch (...) {
    }
}
