// Start and stop of the engine-lifetime recognition data: the pointer
// tables, the enable bytes, the form arrays and the dictionaries.
//
// The user character dictionary is loaded at start (an empty one, with no
// path set yet, is fine) and saved and closed at shut-down.
//
// The special-term tables of post-processing are set up and freed here too
// (ZOKInitSPDict / ZOKFreeSPDict), and the numeric mode starts with its
// default set (InitSujiMode; a set that cannot be made fails the start).
#include <initializer_list>

#include "kanji/common/setup/category_services.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/classifier/suji_mode.h"
#include "kanji/char/userdict/user_define_chars.h"
#include "kanji/char/userdict/user_dict.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "post/post_api.h"

MeanRecord** MeanTable = nullptr;
PeriRecord** PeriMeanTable = nullptr;
uint8_t* MeshScreenRefs = nullptr;
uint8_t* PeriScreenRefs = nullptr;
uint16_t* ClusterOrder = nullptr;
ScreenPack* MeshScreenPacks = nullptr;
ScreenPack* PeriScreenPacks = nullptr;
DirectionForms HorizontalForms = {};
DirectionForms VerticalForms = {};
CategoryRecord* CategoryBlock = nullptr;
MeanRecord* MeanBlock = nullptr;
PeriRecord* PeriBlock = nullptr;

namespace {
constexpr const char* kSource = "char/zokdic";
constexpr int kNoMemory = 1;
constexpr int kDefaultUserDictTaken = 534;  // tolerated at start
constexpr int kNumericModeFailed = 513;

template <typename T>
bool AllocateTable(T*& slot, size_t count) {
    slot = static_cast<T*>(ZOK2MemCalloc(count, sizeof(T)));
    return slot != nullptr;
}

template <typename T>
void FreeTable(T*& slot) {
    ZOK2MemFree(slot);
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

int AllocateAllTables() {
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
            return sp;
        }
        const int status = LoadJocrDics();
        if (status != 0) {
            ZOK_LOG(kSource, "ZOKInitKanjiData: dictionaries not loaded (%d)\n", status);
            return status;
        }
        const int userStatus = ZOKJUserDictSET();
        if (userStatus != 0 && userStatus != kDefaultUserDictTaken) {
            ZOK_LOG(kSource, "ZOKInitKanjiData: user dictionary not loaded (%d)\n", userStatus);
            return userStatus;
        }
        if (const int suji = InitSujiMode(); suji != 0) {
            ZOK_LOG(kSource, "ZOKInitKanjiData: numeric mode not set up (%d)\n", suji);
            return kNumericModeFailed;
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
        // A failing step does not stop the rest from being freed; the first
        // failure is the result.
        const int termStatus = ZOKFreeSPDict();
        if (termStatus != 0) ZOK_LOG(kSource, "ZOKFreeKanjiData: special-term tables not freed (%d)\n", termStatus);
        FreeUserDefineCodes();
        FreeAllTables();
        // The save's failure is reported after everything else is freed.
        const int userStatus = ZOKTerminateUserDict(1);
        if (userStatus != 0) ZOK_LOG(kSource, "ZOKFreeKanjiData: user dictionary not saved (%d)\n", userStatus);
        ZOK_LOG(kSource, "ZOKFreeKanjiData end\n");
        return termStatus != 0 ? termStatus : userStatus;
    } catch (...) {
        return kNoMemory;
    }
}
