// Block pools, the small-record allocator and the table resets.
#include "kanji/common/records/record_pools.h"

#include <cstring>

#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"
#include "platform/basis/process/memory.h"

// Hands out fixed-size records from linked blocks that are released together, and builds the line,
// span and character box records on top. Records in a pool have no release of their own: letting
// go of a box chain only clears its table entries. Line and LNINF records are separate small
// allocations instead. A failed allocation is reported through CsFatalError, except in
// AllocSpanRecord, whose null NewSpanRecord reports.
RecordPool::RecordPool(size_t recordBytes, int perBlock, bool clearBlocks)
    : recordBytes_(recordBytes), perBlock_(perBlock), clear_(clearBlocks) {}

// Both allocations succeed before the list is touched, so a failure leaves the pool as it was.
bool RecordPool::AddBlock() {
    const size_t bytes = recordBytes_ * static_cast<size_t>(perBlock_);
    void* block = ZOK2MemAlloc(bytes);
    if (!block) return false;
    Node* node = static_cast<Node*>(ZOK2MemAlloc(sizeof(Node)));
    if (!node) {
        ZOK2MemFree(block);
        return false;
    }
    if (clear_) std::memset(block, 0, bytes);
    node->block = block;
    node->next = nullptr;
    if (tail_) tail_->next = node;
    else head_ = node;
    tail_ = node;
    // Counts records in the tail block only, so it restarts with each new block.
    used_ = 0;
    ++blocks_;
    return true;
}

void* RecordPool::Alloc() {
    // With three records per block, the fourth call finds used_ at 3 and adds a block; an empty
    // pool has no tail and does the same.
    if (!tail_ || used_ >= perBlock_) {
        if (!AddBlock()) return nullptr;
    }
    return static_cast<char*>(tail_->block) + recordBytes_ * static_cast<size_t>(used_++);
}

// Every pointer handed out by this pool becomes invalid, but the pool itself can be used again.
void RecordPool::Free() {
    // The next link is read before its node is freed.
    for (Node* n = head_; n;) {
        Node* next = n->next;
        ZOK2MemFree(n->block);
        ZOK2MemFree(n);
        n = next;
    }
    head_ = tail_ = nullptr;
    used_ = 0;
    blocks_ = 0;
}

RecordPool& BSBOXPool() {
    static RecordPool pool(sizeof(_BSBOX), kBSBOXPerBlock, true);
    return pool;
}

RecordPool& CharBoxPool() {
    static RecordPool pool(sizeof(_ZOK_CandInf), kCharBoxPerBlock, true);
    return pool;
}

// Blocks are not cleared here, so a new record holds arbitrary bytes until NewSpanRecord sets its
// fields.
RecordPool& SpanPool() {
    static RecordPool pool(sizeof(CsSpanRecord), kSpanPerBlock, false);
    return pool;
}

_BSBOX* AllocBSBOX() {
    void* r = BSBOXPool().Alloc();
    if (!r) CsFatalError(kPoolMemoryError);
    return static_cast<_BSBOX*>(r);
}

_ZOK_CandInf* AllocCharBox() {
    void* r = CharBoxPool().Alloc();
    if (!r) CsFatalError(kPoolMemoryError);
    return static_cast<_ZOK_CandInf*>(r);
}

CsSpanRecord* AllocSpanRecord() { return static_cast<CsSpanRecord*>(SpanPool().Alloc()); }

void FreeBSBOXPool() { BSBOXPool().Free(); }
void FreeCharBoxPool() { CharBoxPool().Free(); }
void FreeSpanPool() { SpanPool().Free(); }

void* AllocSmallRecord() {
    void* r = ZOK2MemAlloc(kSmallRecordBytes);
    if (!r) CsFatalError(kPoolMemoryError);
    return r;
}

// The -1 values must follow the clearing, which would otherwise turn them into 0.
_LNINF* NewLNINF() {
    auto* r = static_cast<_LNINF*>(AllocSmallRecord());
    if (!r) return nullptr;
    std::memset(static_cast<void*>(r), 0, kSmallRecordBytes);
    r->prevSize = -1;
    r->prevGap = -1;
    return r;
}

csLine* NewLineRecord() {
    auto* r = static_cast<csLine*>(AllocSmallRecord());
    if (!r) return nullptr;
    std::memset(static_cast<void*>(r), 0, kSmallRecordBytes);
    return r;
}

void FreeLineRecord(csLine* line) {
    if (!line) return;
    const _BSBOX* b = line->boxes;
    // Only the first box is tested: the chain is walked only if its corners are non-negative and
    // in order. The line record is freed either way.
    if (b && b->x1 >= 0 && b->y1 >= 0 && b->x2 >= 0 && b->y2 >= 0 && b->x2 >= b->x1 && b->y2 >= b->y1)
        ReleaseBSBOXChain(line->boxes);
    ZOK2MemFree(line);
}

CsSpanRecord* NewSpanRecord() {
    CsSpanRecord* r = AllocSpanRecord();
    if (!r) {
        CsFatalError(kPoolMemoryError);
        return nullptr;
    }
    r->end = 0;
    r->start = 0;
    r->next = nullptr;
    return r;
}

// The reserved field is not set here; it is zero because the pool clears its blocks and gives each
// record out once.
_BSBOX* NewBSBOX(int16_t x1, int16_t y1, int16_t x2, int16_t y2, _OUTBOX* members) {
    _BSBOX* b = AllocBSBOX();
    if (!b) return nullptr;
    b->x1 = x1;
    b->y1 = y1;
    b->x2 = x2;
    b->y2 = y2;
    b->flags = 0;
    b->next = nullptr;
    b->members = members;
    return b;
}

// Follows next through the boxes themselves, so it must run before FreeBSBOXPool.
void ReleaseBSBOXChain(_BSBOX* first) {
    for (_BSBOX* b = first; b; b = b->next) {
        // The members are components of the label pool, released with the
        // pool and never one by one, so they are not read here: a stale
        // region (an area left between steps) may outlive the pool, which
        // table recognition, layout and the skew search free.
        if (!ZOKCs_box) continue;
        for (int i = 0; i < ZOKCs_LINE_BOX_MAX; ++i) {
            // Clears the first matching entry only, so that the table no longer points to a
            // released box.
            if (ZOKCs_box[i] == b) {
                ZOKCs_box[i] = nullptr;
                break;
            }
        }
    }
}

// Drops the pointers only; the records stay in the character box pool until FreeCharBoxPool.
void ClearCharBoxTable() {
    if (!charBox) return;
    for (int i = 0; i < ZOKCs_CHAR_MAX; ++i) charBox[i] = nullptr;
}

void ResetCharBoxTable() {
    ClearCharBoxTable();
    CharSegNo = 0;
}

// Entries of ZOKCs_box are left in place; only the counters restart.
void ResetLineSegCounters() {
    csNextBox = 0;
    csDecidedBoxes = 0;
    csLineBoxCount = 0;
}

int ReturnOne(void*) { return 1; }

void NoOperation(void*) {}
