// The work area of one table recognition: one allocation carved into the
// fixed buffers of TableWork, each aligned to 16 bytes. In the sanitizer
// build a poisoned gap separates consecutive buffers, so that an overrun
// from one buffer into the next is reported. Only the busy flag is cleared:
// every buffer is written before it is read by the step that uses it.
#include "kanji/table/structure/table_work.h"

#include <cstddef>

#include "platform/basis/process/memory.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOK_TABLE_WORK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZOK_TABLE_WORK_ASAN 1
#endif

#ifdef ZOK_TABLE_WORK_ASAN
#include <sanitizer/asan_interface.h>
constexpr size_t kGuardBytes = 64;  // poisoned gap between two buffers
#else
constexpr size_t kGuardBytes = 0;
#endif

TableWork g_tableWork = {};

namespace {

constexpr size_t kAlign = 16;

size_t Rounded(size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

// The buffers in carving order, with their byte sizes.
struct Slot {
    void** pointer;
    size_t bytes;
};

constexpr size_t kCandCells = static_cast<size_t>(kStripCount) * kStripCandidatesMax;
constexpr size_t kPeakCells = static_cast<size_t>(kStripsMax) * kStripPeaksMax;

template <typename T>
void** As(T** p) {
    return reinterpret_cast<void**>(p);
}

int Slots(Slot* out) {
    TableWork& w = g_tableWork;
    Slot slots[] = {
        {As(&w.strips), sizeof(TableStripRect) * kStripCount},
        {As(&w.rowProfiles), sizeof(int16_t) * kProfileEntries},
        {As(&w.colProfiles), sizeof(int16_t) * kProfileEntries},
        {As(&w.vCandPos), sizeof(int16_t) * kCandCells},
        {As(&w.hCandPos), sizeof(int16_t) * kCandCells},
        {As(&w.vCandWidth), kCandCells},
        {As(&w.hCandWidth), kCandCells},
        {As(&w.vCandCount), sizeof(int16_t) * kStripCount},
        {As(&w.hCandCount), sizeof(int16_t) * kStripCount},
        {As(&w.stripEdge), kStripCount},
        {As(&w.vPeaks), sizeof(int16_t) * kPeakCells},
        {As(&w.hPeaks), sizeof(int16_t) * kPeakCells},
        {As(&w.vPeakClass), kPeakCells},
        {As(&w.hPeakClass), kPeakCells},
        {As(&w.vPeakWidth), kPeakCells},
        {As(&w.hPeakWidth), kPeakCells},
        {As(&w.smallBoxes), sizeof(_OUTBOX*) * kStripCount},
        {As(&w.probeCodes), sizeof(int16_t) * kProbeCodesMax},
        {As(&w.peakBuffer), sizeof(int16_t) * kPeakBufferEntries},
        {As(&w.vClusters), sizeof(TableLineCluster) * kLineClustersMax},
        {As(&w.hClusters), sizeof(TableLineCluster) * kLineClustersMax},
    };
    int n = 0;
    for (const Slot& s : slots) out[n++] = s;
    return n;
}

constexpr int kSlotsMax = 32;

void ClearPointers() {
    Slot slots[kSlotsMax]{};
    int n = Slots(slots);
    for (int i = 0; i < n; ++i) *slots[i].pointer = nullptr;
    g_tableWork.block = nullptr;
}

}  // namespace

int TBF_AllocWorkArea() {
    Slot slots[kSlotsMax]{};
    int n = Slots(slots);
    size_t total = 0;
    for (int i = 0; i < n; ++i) total += Rounded(slots[i].bytes) + Rounded(kGuardBytes);
    auto* block = static_cast<unsigned char*>(ZOK2MemAlloc(total));
    if (block == nullptr) {
        ClearPointers();
        return 1;
    }
    size_t offset = 0;
    for (int i = 0; i < n; ++i) {
        *slots[i].pointer = block + offset;
        offset += Rounded(slots[i].bytes);
#ifdef ZOK_TABLE_WORK_ASAN
        ASAN_POISON_MEMORY_REGION(block + offset, Rounded(kGuardBytes));
#endif
        offset += Rounded(kGuardBytes);
    }
    g_tableWork.block = block;
    g_tableWork.peakBusy = 0;
    return 0;
}

void TBF_FreeWorkArea() {
    if (g_tableWork.block == nullptr) return;
#ifdef ZOK_TABLE_WORK_ASAN
    Slot slots[kSlotsMax]{};
    int n = Slots(slots);
    size_t total = 0;
    for (int i = 0; i < n; ++i) total += Rounded(slots[i].bytes) + Rounded(kGuardBytes);
    ASAN_UNPOISON_MEMORY_REGION(g_tableWork.block, total);
#endif
    ZOK2MemFree(g_tableWork.block);
    ClearPointers();
    g_tableWork.peakBusy = 0;
}
