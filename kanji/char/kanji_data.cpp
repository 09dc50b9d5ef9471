// Start and stop of the engine-lifetime recognition data: the pointer
// tables, the enable bytes, the form arrays and the dictionaries.
//
// Still to be joined here when their subsystems exist: the special-term
// dictionaries of post-processing (ZOKInitSPDict / ZOKFreeSPDict), the user
// character dictionary (ZOKJUserDictSET / ZOKTerminateUserDict) and the
// numeric mode (InitSujiMode).
#include <initializer_list>

#include "kanji/char/dict_tables.h"
#include "kanji/char/code_enable.h"
#include "kanji/common/cand_inf_api.h"
#include "platform/basis/debug_log.h"
#include "platform/basis/memory.h"
#include "post/post_api.h"

// Holds the global tables behind recognition and runs their lifetime. A start first frees what an
// earlier start left, allocates the zero-filled pointer tables, then makes the special-term tables
// and loads the dictionaries last. A stop releases candidate information, special terms and the
// user character list before the tables themselves. Both exports return 0 on success and turn an
// exception into kNoMemory, so nothing is thrown at the host.
MeanRecord** MeanTable = nullptr;
PeriRecord** PeriMeanTable = nullptr;
uint8_t* MeshScreenRefs = nullptr;
uint8_t* PeriScreenRefs = nullptr;
uint16_t* ClusterOrder = nullptr;
DirectionForms HorizontalForms = {};
DirectionForms VerticalForms = {};
// These three blocks, like MeshScreenRefs and PeriScreenRefs, are only defined here;
// AllocateAllTables and FreeAllTables do not name them.
CategoryRecord* CategoryBlock = nullptr;
MeanRecord* MeanBlock = nullptr;
PeriRecord* PeriBlock = nullptr;

namespace {
constexpr const char* kSource = "char/zokdic";
constexpr int kNoMemory = 1;

// T comes from the slot, so a MeanRecord** slot gets count pointers, not count records. The calloc
// leaves each entry null or zero.
template <typename T>
bool AllocateTable(T*& slot, size_t count) {
    slot = static_cast<T*>(ZOK2MemCalloc(count, sizeof(T)));
    return slot != nullptr;
}

template <typename T>
void FreeTable(T*& slot) {
    ZOK2MemFree(slot);
    // Clearing the slot keeps a second FreeAllTables from freeing the same block twice.
    slot = nullptr;
}

void FreeAllTables() {
    FreeJocrDics();
    for (DirectionForms* f : {&HorizontalForms, &VerticalForms}) {
        FreeTable(f->category);
        FreeTable(f->mean);
        FreeTable(f->peri);
    }
    FreeTable(CategoryTable);
    FreeTable(MeanTable);
    FreeTable(PeriMeanTable);
    FreeTable(ClusterOrder);
    FreeTable(CategoryEnable);
}

// Stops at the first failure and keeps what it already allocated; the caller must then run
// FreeAllTables.
int AllocateAllTables() {
    // Both directions get the same number of slots, sized by kVerticalForms.
    const size_t slots = jocrdic::kVerticalForms;
    for (DirectionForms* f : {&HorizontalForms, &VerticalForms}) {
        if (!AllocateTable(f->category, slots) || !AllocateTable(f->mean, slots) || !AllocateTable(f->peri, slots))
            return kNoMemory;
    }
    if (!AllocateTable(CategoryTable, kMaxCategories)) return kNoMemory;
    if (!AllocateTable(MeanTable, kMaxCategories)) return kNoMemory;
    if (!AllocateTable(PeriMeanTable, kMaxCategories)) return kNoMemory;
    if (!AllocateTable(ClusterOrder, kClusterOrderEntries)) return kNoMemory;
    if (!AllocateTable(CategoryEnable, kMaxCategories)) return kNoMemory;
    return 0;
}
}  // namespace

ZOK_API int ZOKInitKanjiData() {
    try {
        ZOK_LOG(kSource, "ZOKInitKanjiData 実行中…\n");
        FreeAllTables();  // a second start replaces the first
        if (AllocateAllTables() != 0) {
            ZOK_LOG(kSource, "ZOKInitKanjiData: no memory for the tables\n");
            FreeAllTables();
            return kNoMemory;
        }
        if (const int sp = ZOKInitSPDict(); sp != 0) {
            ZOK_LOG(kSource, "ZOKInitKanjiData: special-term tables not made (%d)\n", sp);
            // The tables stay allocated on this exit and on the dictionary failure below; the next
            // start frees them first.
            return sp;
        }
        const int status = LoadJocrDics();
        if (status != 0) {
            ZOK_LOG(kSource, "ZOKInitKanjiData: dictionaries not loaded (%d)\n", status);
            return status;
        }
        ZOK_LOG(kSource, "ZOKInitKanjiData end\n");
        return 0;
    } catch (...) {
        return kNoMemory;
    }
}

ZOK_API int ZOKFreeKanjiData() {
    try {
        ZOK_LOG(kSource, "ZOKFreeKanjiData 実行中…\n");
        ZOKFreeCandInfAll();
        if (const int sp = ZOKFreeSPDict(); sp != 0) return sp;
        SetUserDefineCharList(nullptr, 0);
        FreeAllTables();
        ZOK_LOG(kSource, "ZOKFreeKanjiData end\n");
        return 0;
    } catch (...) {
        return kNoMemory;
    }
}
