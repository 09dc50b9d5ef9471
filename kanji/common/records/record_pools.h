// Record pools of segmentation and the creators of its small records.
//
// A pool hands out records from blocks of a fixed count, keeps one node
// {block, next} per block in allocation order, and is emptied only as a
// whole. Memory failures leave through the segmentation fatal exit with
// code 1 (which returns to the armed recovery frame); when no frame is
// armed the exit returns and the creator gives NULL.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/common/records/region_records.h"
#include "kanji/common/candidates/cand_inf.h"

constexpr int kBSBOXPerBlock = 1000;
constexpr int kCharBoxPerBlock = 1000;
constexpr int kSpanPerBlock = 100;
constexpr int kPoolMemoryError = 1;  // fatal code of a memory failure

// A span of a projection: end, start and the next span.
struct CsSpanRecord {
    int16_t end;
    int16_t start;
    CsSpanRecord* next;
};

class RecordPool {
public:
    RecordPool(size_t recordBytes, int perBlock, bool clearBlocks);
    // One record, or NULL when a block or its node cannot be had (the pool
    // then stays on its previous block).
    void* Alloc();
    // Frees every block and node; the next Alloc starts a new chain.
    void Free();
    int BlockCount() const { return blocks_; }
    int UsedInBlock() const { return used_; }

private:
    struct Node {
        void* block;
        Node* next;
    };
    bool AddBlock();

    size_t recordBytes_;
    int perBlock_;
    bool clear_;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int used_ = 0;
    int blocks_ = 0;
};

RecordPool& BSBOXPool();
RecordPool& CharBoxPool();
RecordPool& SpanPool();

_BSBOX* AllocBSBOX();
_ZOK_CandInf* AllocCharBox();
CsSpanRecord* AllocSpanRecord();  // NULL on failure, no fatal exit
void FreeBSBOXPool();
void FreeCharBoxPool();
void FreeSpanPool();

void* AllocSmallRecord();
_LNINF* NewLNINF();
csLine* NewLineRecord();
void FreeLineRecord(csLine* line);
CsSpanRecord* NewSpanRecord();
_BSBOX* NewBSBOX(int16_t x1, int16_t y1, int16_t x2, int16_t y2, _OUTBOX* members);

// Drops each box of the chain from ZOKCs_box; the records stay pooled.
void ReleaseBSBOXChain(_BSBOX* first);
void ClearCharBoxTable();
void ResetCharBoxTable();
void ResetLineSegCounters();

// The engine's two empty operations, used as empty hooks.
int ReturnOne(void* unused);
void NoOperation(void* unused);
