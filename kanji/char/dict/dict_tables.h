// The engine-lifetime tables of the character dictionaries: the record
// blocks read from jocr1-3.dic, the pointer tables over them, the pre-screen
// references, the two sets of bracket and dash forms, and the start and
// stop of the whole set (ZOKInitKanjiData / ZOKFreeKanjiData).
#pragma once
#include <cstdint>

#include "kanji/common/setup/category_services.h"
#include "kanji/char/dict/dict_format.h"
#include "platform/export.h"

// Category record as loaded: code in native order, ten eigenvectors.
struct CategoryRecord {
    uint16_t code;
    int8_t eigen[jocrdic::kEigenCount][jocrdic::kMeshCells];
};
static_assert(sizeof(CategoryRecord) == jocrdic::kCategoryRecordBytes);

// Mean record as loaded: the u16 fields in native order at fixed offsets.
struct MeanRecord {
    uint8_t mean[jocrdic::kMeshCells];
    uint8_t unused;
    uint16_t meshWeight;
    uint16_t eigenWeight[jocrdic::kEigenCount];
    uint16_t projection;
    uint16_t constant;
    uint8_t screenPos[jocrdic::kScreenPositions];
};
static_assert(sizeof(MeanRecord) == jocrdic::kMeanRecordBytes);
static_assert(__builtin_offsetof(MeanRecord, meshWeight) == jocrdic::kMeshWeightOffset);
static_assert(__builtin_offsetof(MeanRecord, projection) == jocrdic::kProjectionOffset);
static_assert(__builtin_offsetof(MeanRecord, screenPos) == jocrdic::kMeshScreenOffset);

struct PeriRecord {
    uint8_t mean[jocrdic::kPeriBytes];
    uint8_t screenPos[jocrdic::kScreenPositions];
};
static_assert(sizeof(PeriRecord) == jocrdic::kPeriRecordBytes);

constexpr int kClusterOrderEntries = 100;

// A record's pre-screen packed for the screening kernels: its 20 positions
// and the record's values at them, each padded with zeros to 32 bytes, so
// that a kernel reads both with one load each.
constexpr int kScreenPackLanes = 32;
struct ScreenPack {
    uint8_t pos[kScreenPackLanes];
    uint8_t ref[kScreenPackLanes];
};
static_assert(jocrdic::kScreenPositions <= kScreenPackLanes);

extern MeanRecord** MeanTable;       // kMaxCategories pointers
extern PeriRecord** PeriMeanTable;   // kMaxCategories pointers
extern uint8_t* MeshScreenRefs;      // N x 20
extern uint8_t* PeriScreenRefs;      // N x 20
extern uint16_t* ClusterOrder;       // kClusterOrderEntries
extern ScreenPack* MeshScreenPacks;  // one per record of MeanBlock
extern ScreenPack* PeriScreenPacks;  // one per record of PeriBlock

// The 21 bracket and dash slots in their two forms.
struct DirectionForms {
    const uint16_t** category;
    MeanRecord** mean;
    PeriRecord** peri;
};
extern DirectionForms HorizontalForms;
extern DirectionForms VerticalForms;

// Live category of each slot: 26, 28, 31, 40-57.
int FormSlotCategory(int slot);

// The record blocks behind the tables (null until loaded).
extern CategoryRecord* CategoryBlock;
extern MeanRecord* MeanBlock;
extern PeriRecord* PeriBlock;


inline const CategoryRecord* CategoryAt(int index) {
    return reinterpret_cast<const CategoryRecord*>(CategoryTable[index]);
}

// The pack of `record` when it is one of the CategoryCount records of
// `block`, else null.
template <typename Record>
inline const ScreenPack* ScreenPackOfRecord(const Record* record, const Record* block, const ScreenPack* packs) {
    if (!record || !block || !packs) return nullptr;
    const auto at = reinterpret_cast<uintptr_t>(record), first = reinterpret_cast<uintptr_t>(block);
    if (at < first || (at - first) % sizeof(Record) != 0) return nullptr;
    const uintptr_t index = (at - first) / sizeof(Record);
    return index < static_cast<uintptr_t>(CategoryCount) ? packs + index : nullptr;
}

// The packed pre-screens of the category's live mean and peripheral records
// (the vertical forms' while they are live), or null when the category has
// no such record in the loaded blocks.
inline const ScreenPack* MeshScreenPackOf(int category) {
    if (!MeanTable || category < 0 || category >= kMaxCategories) return nullptr;
    return ScreenPackOfRecord(MeanTable[category], MeanBlock, MeshScreenPacks);
}
inline const ScreenPack* PeriScreenPackOf(int category) {
    if (!PeriMeanTable || category < 0 || category >= kMaxCategories) return nullptr;
    return ScreenPackOfRecord(PeriMeanTable[category], PeriBlock, PeriScreenPacks);
}

// 0, 512 (a file missing, short or inconsistent) or 1 (no memory).
int LoadJocrDics();
// Releases the record blocks and the pre-screen references and empties the
// pointer tables (the tables themselves stay).
void FreeJocrDics();
void SetupDirectionForms();
// 1: the vertical set goes live; any other value: the horizontal set.
void SwitchDirectionForms(int direction);

ZOK_API int ZOKInitKanjiData();
ZOK_API int ZOKFreeKanjiData();
