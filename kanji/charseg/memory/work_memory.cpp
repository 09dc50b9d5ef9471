// Allocation, carving, reset and release of the area work memory.
//
// Each arena is described by a list of slots in carving order: the global
// pointer of the array, its element size under the size model and its
// count. The sizes are summed for the allocation and the same walk carves
// the block, so sizes and addresses cannot disagree.
#include "kanji/charseg/memory/work_memory.h"

#include <cstring>
#include <vector>

#include "kanji/imagelib/image/label.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/driver/line_step.h"
#include "kanji/charseg/handover/recog_queues.h"
#include "kanji/charseg/memory/pointer_slot.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/memory.h"

// Sets up, clears and releases the memory that segmentation works in for one area.
// CsInitWorkMemory allocates the two arenas, points the global arrays into them and resets the
// counters; CsFreeWorkMemory undoes this at the end. Sizing, carving and nulling all walk slot
// lists that are built afresh from the limits in force at that moment. The limits must therefore
// be set before the arenas are allocated and must not grow while they exist, because
// CsResetCounters clears by the current limits and not by the sizes that were carved.
ZOK_VISIBLE char* csMem512K = nullptr;
ZOK_VISIBLE char* csMem8K = nullptr;

ZOK_VISIBLE int* outBoxHist = nullptr;
ZOK_VISIBLE _OUTBOX** jcs_aet = nullptr;
ZOK_VISIBLE uint8_t* SendBuf = nullptr;
ZOK_VISIBLE csBackUpIndex* backUpIndex = nullptr;
ZOK_VISIBLE int* reviseHist = nullptr;
ZOK_VISIBLE recog_queue* srecog = nullptr;
ZOK_VISIBLE uint8_t* backUpImage = nullptr;
ZOK_VISIBLE _MergeQueue* merge = nullptr;
ZOK_VISIBLE int16_t* histogram = nullptr;
ZOK_VISIBLE _ZOK_CandInf** csPathStore = nullptr;
int16_t* csLineClass = nullptr;
int16_t* csLineSubClass = nullptr;
int16_t* csGroupStart = nullptr;
int16_t* csGroupSize = nullptr;
CsLineSubSum* csLineSubSums = nullptr;

ZOK_VISIBLE int16_t* rhist = nullptr;
ZOK_VISIBLE int16_t* whist = nullptr;
ZOK_VISIBLE int16_t* hhist = nullptr;
ZOK_VISIBLE _ZOK_CandInf** lastCharBox = nullptr;
ZOK_VISIBLE _ZOK_CandInf** ZOKCs_linePtr = nullptr;
ZOK_VISIBLE uint8_t* backUpRegion = nullptr;
ZOK_VISIBLE uint8_t* SendCnt = nullptr;
ZOK_VISIBLE int16_t* segcount = nullptr;
ZOK_VISIBLE int16_t* range = nullptr;
ZOK_VISIBLE _OUTBOX** outBoxList = nullptr;
ZOK_VISIBLE int16_t* totalHist = nullptr;
ZOK_VISIBLE _LNINF** regionInf = nullptr;
ZOK_VISIBLE _OUTBOX** zukeiRect = nullptr;
ZOK_VISIBLE uint8_t* SendBoxNo = nullptr;

ZOK_VISIBLE int ZOKCs_linePtrCnt = -1;
ZOK_VISIBLE int histBlock = 0;
ZOK_VISIBLE int histGyou = 0;
ZOK_VISIBLE int histRetsu = 0;
int csBackUpIndexLast = -1;
int csBackUpImageLast = -1;
int outBoxHistCount = 0;
int outBoxHistDot = 0;
// A static array outside both arenas: ClearCsGlobals does not touch it, and only its contents are
// reset between areas.
int16_t csRuleHist[kRuleHistSide][kRuleHistSide];

namespace {

// Results of CsAllocWorkMemory. CsInitWorkMemory reports success for both kAllocated and
// kAlreadyThere, but only the first leads to a reset.
constexpr int kAllocated = 0;
constexpr int kMemoryFailed = 1;
constexpr int kAlreadyThere = -1;
// 32-bit sizes of the element records that hold no pointer.
constexpr size_t kMergeQueueNative = sizeof(_MergeQueue);

// One array of an arena. The element size is stored rather than taken from the pointer's type, so
// that pointer arrays and merge entries can be sized under a model other than the native one.
struct Slot {
    CsPointerSlot pointer;
    size_t elementBytes;
    size_t count;
};

// A zero or negative limit gives an empty slot; a plain cast would turn -1 into a huge size. An
// empty slot takes no bytes and gets the same address as the slot after it.
size_t Count(int n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// With alignment 8, 13 bytes become (13 + 7) / 8 * 8 = 16, while 16 stays 16. The alignment must
// not be zero.
size_t RoundUp(size_t bytes, size_t alignment) { return (bytes + alignment - 1) / alignment * alignment; }

void AppendTables(std::vector<Slot>& slots, CsTableGroup group) {
    size_t n = 0;
    const CsConstTable* tables = CsConstTables(group, &n);
    for (size_t i = 0; i < n; ++i) slots.push_back({tables[i].slot, tables[i].elementBytes, tables[i].count});
}

// Only describes the arena and allocates nothing, so it can also serve for sizing and for nulling.
// With ZOKCs_LINE_BOX_MAX at 500, lineBoxes is 510 and SendBuf takes 510 x 300 = 153000 bytes.
std::vector<Slot> FirstArena(const CsWorkModel& m) {
    const size_t lineBoxes = Count(ZOKCs_LINE_BOX_MAX + kLineBoxSlack);
    std::vector<Slot> s = {
        {PointerSlot<&outBoxHist>(), sizeof(int), Count(ZOKCs_SEPA_HIST_SIZE)},
        {PointerSlot<&jcs_aet>(), m.pointerBytes, Count(ZOKCs_AET_MAX)},
        {PointerSlot<&SendBuf>(), 1, lineBoxes * kSendBufBytesPerBox},
        {PointerSlot<&backUpIndex>(), sizeof(csBackUpIndex), kBackUpIndexEntries},
        {PointerSlot<&charBox>(), m.pointerBytes, Count(ZOKCs_CHAR_MAX)},
        {PointerSlot<&reviseHist>(), sizeof(int), Count(ZOKCs_REVISE_MAX)},
        {PointerSlot<&srecog>(), sizeof(recog_queue), kQueueEntries},
        {PointerSlot<&backUpImage>(), 1, kBackUpImageBytes},
        {PointerSlot<&merge>(), m.mergeQueueBytes, kQueueEntries},
        {PointerSlot<&histogram>(), sizeof(int16_t), kHistogramEntries},
    };
    // The place of this call in the list decides where the tables lie, so moving it shifts every
    // array after it.
    AppendTables(s, CsTableGroup::kFirst);
    // 100 rows of 500 make 50000 pointers in one flat array; the size_t operand keeps the product
    // out of int arithmetic.
    s.push_back({PointerSlot<&csPathStore>(), m.pointerBytes, size_t{kPathStoreRows} * kPathStoreRowLength});
    // The line-stepping block: four i16 arrays, then the per-piece sums.
    s.push_back({PointerSlot<&csLineClass>(), sizeof(int16_t), kLineStepEntries});
    s.push_back({PointerSlot<&csLineSubClass>(), sizeof(int16_t), kLineStepEntries});
    s.push_back({PointerSlot<&csGroupStart>(), sizeof(int16_t), kLineStepEntries});
    s.push_back({PointerSlot<&csGroupSize>(), sizeof(int16_t), kLineStepEntries});
    s.push_back({PointerSlot<&csLineSubSums>(), sizeof(CsLineSubSum), kLineStepEntries});
    return s;
}

std::vector<Slot> SecondArena(const CsWorkModel& m) {
    const size_t lineBoxes = Count(ZOKCs_LINE_BOX_MAX + kLineBoxSlack);
    std::vector<Slot> s = {
        {PointerSlot<&rhist>(), sizeof(int16_t), kRunHistEntries},
        {PointerSlot<&whist>(), sizeof(int16_t), kRunHistEntries},
        {PointerSlot<&hhist>(), sizeof(int16_t), kRunHistEntries},
        {PointerSlot<&lastCharBox>(), m.pointerBytes, lineBoxes},
        {PointerSlot<&ZOKCs_box>(), m.pointerBytes, lineBoxes},
        {PointerSlot<&ZOKCs_linePtr>(), m.pointerBytes, lineBoxes},
        {PointerSlot<&backUpRegion>(), 1, kBackUpRegionBytes},
        {PointerSlot<&SendCnt>(), 1, lineBoxes * kSendCntBytesPerBox},
        {PointerSlot<&segcount>(), sizeof(int16_t), lineBoxes},
        {PointerSlot<&range>(), sizeof(int16_t), lineBoxes},
        {PointerSlot<&outBoxList>(), m.pointerBytes, Count(ZOKCs_SEPA_HIST_MAX)},
        {PointerSlot<&totalHist>(), sizeof(int16_t), kTotalHistEntries},
    };
    AppendTables(s, CsTableGroup::kSecondLeading);
    s.push_back({PointerSlot<&regionInf>(), m.pointerBytes, Count(ZOKCs_MaxRect)});
    s.push_back({PointerSlot<&zukeiRect>(), m.pointerBytes, Count(ZOKCs_MaxRect)});
    AppendTables(s, CsTableGroup::kSecondMiddle);
    // Two bytes still take a full alignment unit, which keeps the tables appended next on an
    // aligned address.
    s.push_back({PointerSlot<&SendBoxNo>(), 1, kSendBoxNoBytes});
    AppendTables(s, CsTableGroup::kSecondSingles);
    return s;
}

// Each slot is rounded on its own, exactly as in Carve. Rounding only the sum would give a block
// too short for the carved addresses.
size_t TotalBytes(const std::vector<Slot>& slots, size_t alignment) {
    size_t total = 0;
    for (const Slot& s : slots) total += RoundUp(s.elementBytes * s.count, alignment);
    return total;
}

// The arena must hold at least TotalBytes of the same slots and alignment. The first slot starts
// at offset 0, so outBoxHist has the same address as csMem512K.
void Carve(char* arena, const std::vector<Slot>& slots, size_t alignment) {
    size_t offset = 0;
    for (const Slot& s : slots) {
        s.pointer.assign(arena + offset);
        offset += RoundUp(s.elementBytes * s.count, alignment);
    }
}

void SetAllNull(const std::vector<Slot>& slots) {
    for (const Slot& s : slots) s.pointer.assign(nullptr);
}

// Leaves either both arenas or none. When both exist already nothing is touched, not even when the
// limits have changed since.
int CsAllocWorkMemory() {
    if (csMem512K && csMem8K) return kAlreadyThere;
    const CsWorkModel model = CsNativeWorkModel();
    const std::vector<Slot> first = FirstArena(model), second = SecondArena(model);
    // A lone arena (never left by this code) is replaced, not leaked.
    ZOK2MemFree(csMem512K);
    ZOK2MemFree(csMem8K);
    csMem512K = csMem8K = nullptr;
    csMem512K = static_cast<char*>(ZOK2MemAlloc(TotalBytes(first, model.alignment)));
    if (!csMem512K) return kMemoryFailed;
    csMem8K = static_cast<char*>(ZOK2MemAlloc(TotalBytes(second, model.alignment)));
    if (!csMem8K) {
        ZOK2MemFree(csMem512K);
        csMem512K = nullptr;
        return kMemoryFailed;
    }
    // Carving waits until both allocations have succeeded, so a failure leaves no array pointer
    // aimed into the arena that was just given back.
    Carve(csMem512K, first, model.alignment);
    Carve(csMem8K, second, model.alignment);
    return kAllocated;
}

// Skips a null array, which lets CsResetCounters run when no arena is allocated. The count is in
// elements, and sizeof(T) agrees with the carving because the arenas are carved under the native
// model.
template <typename T>
void Zero(T* array, size_t count) {
    if (array) std::memset(static_cast<void*>(array), 0, sizeof(T) * count);
}

}  // namespace

CsWorkModel CsNativeWorkModel() { return {sizeof(void*), kMergeQueueNative, alignof(void*)}; }

// Gives the sizes without allocating, so the result follows the limits as they are at the call.
CsWorkSizes CsComputeWorkSizes(const CsWorkModel& model) {
    return {TotalBytes(FirstArena(model), model.alignment), TotalBytes(SecondArena(model), model.alignment)};
}

// Forgets the memory without freeing it, so the arenas have to be released beforehand. The slot
// lists are built only for their pointers here; their counts do not matter, and limits changed
// since the allocation do no harm. Pointers defined elsewhere, such as charBox and ZOKCs_box, are
// nulled too because they are slots.
void ClearCsGlobals() {
    const CsWorkModel model = CsNativeWorkModel();
    SetAllNull(FirstArena(model));
    SetAllNull(SecondArena(model));
    csMem512K = nullptr;
    csMem8K = nullptr;
}

void CsResetCounters() {
    ZOKCs_linePtrCnt = -1;
    CharSegNo = 0;
    ZOKLastRecogChar = 0;
    ZOKTateYokoFlag = 0;
    histBlock = histGyou = histRetsu = 0;
    csBackUpIndexLast = csBackUpImageLast = -1;
    outBoxHistCount = 0;
    outBoxHistDot = 0;
    ResetLineSegCounters();
    CsResetLineStep();
    csLastCursor = 0;
    csCellCursor = 0;
    csCellBoxCount = 0;

    // These counts must not exceed the ones used for carving, since a larger one would clear into
    // the next array. On standard paper outBoxHist has 15 x 4802 = 72030 ints.
    const size_t lineBoxes = Count(ZOKCs_LINE_BOX_MAX);
    // Overwrites the listed pointers without freeing the records they lead to. Chains still held
    // here have to be released first, as CsFreeWorkMemory does through CsFreeLinePtrs.
    Zero(ZOKCs_linePtr, lineBoxes);
    Zero(ZOKCs_box, lineBoxes);
    Zero(lastCharBox, lineBoxes);
    Zero(range, lineBoxes);
    Zero(segcount, lineBoxes);
    Zero(SendCnt, lineBoxes * kSendCntBytesPerBox);
    Zero(SendBuf, lineBoxes * kSendBufBytesPerBox);
    Zero(regionInf, Count(ZOKCs_MaxRect));
    Zero(zukeiRect, Count(ZOKCs_MaxRect));
    Zero(outBoxList, Count(ZOKCs_SEPA_HIST_MAX));
    Zero(outBoxHist, Count(ZOKCs_SEPA_HIST_SIZE));
    Zero(reviseHist, Count(ZOKCs_REVISE_MAX));
    Zero(jcs_aet, Count(ZOKCs_AET_MAX));
    Zero(histogram, size_t{kHistogramEntries});
    Zero(whist, size_t{kRunHistEntries});
    Zero(hhist, size_t{kRunHistEntries});
    Zero(rhist, size_t{kRunHistEntries});
    Zero(csLineClass, size_t{kLineStepEntries});
    Zero(csLineSubClass, size_t{kLineStepEntries});
    Zero(csGroupStart, size_t{kLineStepEntries});
    Zero(csGroupSize, size_t{kLineStepEntries});
    Zero(csLineSubSums, size_t{kLineStepEntries});
    Zero(totalHist, size_t{kTotalHistEntries});
    std::memset(csRuleHist, 0, sizeof(csRuleHist));
    Zero(backUpIndex, size_t{kBackUpIndexEntries});
    Zero(backUpImage, size_t{kBackUpImageBytes});
    Zero(backUpRegion, size_t{kBackUpRegionBytes});
    Zero(merge, size_t{kQueueEntries});
    Zero(SendBoxNo, size_t{kSendBoxNoBytes});
    ResetCharBoxTable();
    CsResetQueues();
}

// Counters and arrays are reset only for newly carved arenas. A second call within an area
// therefore keeps the lines and boxes gathered so far.
int CsInitWorkMemory() {
    switch (CsAllocWorkMemory()) {
        case kAlreadyThere: return 0;  // an unfinished area's memory is reused as it is
        case kAllocated:
            // The tables are slots of the arenas, so they can be written only after carving, and
            // again for every new pair of arenas.
            CsInitPunctTables();
            CsResetCounters();
            return 0;
        default: return 1;
    }
}

int CsFreeWorkMemory() {
    // The line chains are listed in the second arena: free them first.
    CsFreeLinePtrs();
    ZOK2MemFree(csMem512K);
    ZOK2MemFree(csMem8K);
    csMem512K = nullptr;
    csMem8K = nullptr;
    ZOK2CsLabelFree();
    FreeBSBOXPool();
    FreeCharBoxPool();
    // The array pointers still hold addresses inside the released arenas until this call clears
    // them.
    ClearCsGlobals();
    ZOKCs_linePtrCnt = -1;
    return 0;
}
