// The work memory of one area of segmentation.
//
// Two arenas (csMem512K, csMem8K) are allocated at the first step of an area
// and carved, back to back, into every work array of segmentation; each
// array is sized from the limits (seg_limits.h) and rounded up to the
// arena alignment, so the arrays keep fixed addresses for the whole area and
// are reached through the pointers below. CsFreeWorkMemory releases the
// arenas with the label pool and the box pools and clears every pointer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/charseg/rules/punct_tables.h"
#include "kanji/common/records/region_records.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/charseg/memory/work_records.h"
#include "platform/export.h"

ZOK_API char* csMem512K;  // first arena; NULL when not allocated
ZOK_API char* csMem8K;    // second arena

// First arena.
ZOK_API int* outBoxHist;            // ZOKCs_SEPA_HIST_SIZE
ZOK_API _OUTBOX** jcs_aet;          // ZOKCs_AET_MAX
ZOK_API uint8_t* SendBuf;           // (ZOKCs_LINE_BOX_MAX + 10) x 300
ZOK_API csBackUpIndex* backUpIndex; // 1000
ZOK_API int* reviseHist;            // ZOKCs_REVISE_MAX
ZOK_API recog_queue* srecog;        // 100
ZOK_API uint8_t* backUpImage;       // 4200
ZOK_API _MergeQueue* merge;         // 100
ZOK_API int16_t* histogram;         // 800
ZOK_API _ZOK_CandInf** csPathStore; // 100 rows of 500
// The line-stepping work of the distribution of boxes to lines.
extern int16_t* csLineClass;        // 400 each
extern int16_t* csLineSubClass;
extern int16_t* csGroupStart;
extern int16_t* csGroupSize;
extern CsLineSubSum* csLineSubSums; // 400

// Second arena.
ZOK_API int16_t* rhist;             // 400 each
ZOK_API int16_t* whist;
ZOK_API int16_t* hhist;
ZOK_API _ZOK_CandInf** lastCharBox; // ZOKCs_LINE_BOX_MAX + 10
ZOK_API _ZOK_CandInf** ZOKCs_linePtr;
ZOK_API uint8_t* backUpRegion;      // 400 bytes
ZOK_API uint8_t* SendCnt;           // (ZOKCs_LINE_BOX_MAX + 10) x 2
ZOK_API int16_t* segcount;          // ZOKCs_LINE_BOX_MAX + 10 each
ZOK_API int16_t* range;
ZOK_API _OUTBOX** outBoxList;       // ZOKCs_SEPA_HIST_MAX bucket heads
ZOK_API int16_t* totalHist;         // 100
ZOK_API _LNINF** regionInf;         // ZOKCs_MaxRect
ZOK_API _OUTBOX** zukeiRect;        // ZOKCs_MaxRect
ZOK_API uint8_t* SendBoxNo;         // 2

// Counters of an area.
ZOK_API int ZOKCs_linePtrCnt;  // last used entry of ZOKCs_linePtr; -1 when none
ZOK_API int histBlock;          // block size in dots of the stroke histogram
ZOK_API int histGyou;           // last row index of csRuleHist in use
ZOK_API int histRetsu;          // last column index of csRuleHist in use
extern int csBackUpIndexLast;  // last backUpIndex entry in use; -1 when none
extern int csBackUpImageLast;  // last backUpImage byte in use; -1 when none
extern int outBoxHistCount;    // component buckets in use
extern int outBoxHistDot;      // dots per component bucket

// The stroke histogram of rule-stroke removal, cleared per area.
constexpr int kRuleHistSide = 100;
extern int16_t csRuleHist[kRuleHistSide][kRuleHistSide];

// Fixed counts of the work arrays.
constexpr int kLineBoxSlack = 10;        // extra entries of the per-line arrays
constexpr int kSendBufBytesPerBox = 300;
constexpr int kSendCntBytesPerBox = 2;
constexpr int kBackUpIndexEntries = 1000;
constexpr int kBackUpImageBytes = 4200;
constexpr int kQueueEntries = 100;
constexpr int kHistogramEntries = 800;
constexpr int kPathStoreRows = 100;
constexpr int kPathStoreRowLength = 500;
constexpr int kLineStepEntries = 400;
constexpr int kRunHistEntries = 400;
constexpr int kBackUpRegionBytes = 400;
constexpr int kTotalHistEntries = 100;
constexpr int kSendBoxNoBytes = 2;

// The size model of the arenas: pointer and merge-entry sizes and the
// alignment every array is rounded to. CsNativeWorkModel is this build's.
struct CsWorkModel {
    size_t pointerBytes;
    size_t mergeQueueBytes;
    size_t alignment;
};
CsWorkModel CsNativeWorkModel();

struct CsWorkSizes {
    size_t first;   // bytes of csMem512K
    size_t second;  // bytes of csMem8K
};
// The arena sizes from the current limits under a size model.
CsWorkSizes CsComputeWorkSizes(const CsWorkModel& model);

// Sets every work array pointer (and both arena pointers) to NULL.
void ClearCsGlobals();
// 0 when the arenas exist afterwards, 1 when memory fails (no arena is left
// allocated). Newly allocated arenas are carved, the constant tables
// written and the counters reset; existing ones are kept as they are.
int CsInitWorkMemory();
// Frees the line chains handed out, then the arenas, the label pool and
// the box pools; every pointer NULL. Harmless when nothing is allocated.
// Always 0.
int CsFreeWorkMemory();
// The per-area reset of the counters, arrays and queues.
void CsResetCounters();
