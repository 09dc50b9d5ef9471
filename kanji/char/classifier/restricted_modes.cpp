// Bucket selection and the two restricted modes of the main classifier.
//
// Pre-screen references are taken from the category's current mean
// records (not from the references cached at load), so the vertical forms
// that replace the bracket and dash categories are screened by their own
// means. Digit mode ranks every entry of the numeric-mode list of the box's
// horizontal bucket by the plain eigen distance; digit-and-Latin mode
// pre-screens its bucket list and ranks the 30 best.
#include <algorithm>

#include "kanji/char/dict/builtin_tables.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/char/classifier/classifier.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/classifier/distances.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/classifier/shortlist_search.h"
#include "kanji/char/classifier/size_buckets.h"
#include "kanji/char/classifier/suji_mode.h"
#include "kanji/common/records/sort_utils.h"

namespace {
constexpr uint16_t kDisabledDistance = 10000;
constexpr int kDigitLatinKeep = 30;

bool Enabled(int category) { return CategoryEnable && CategoryEnable[category] != 0; }

// Writes the enabled entries of candidates[order[k]] with their distances.
int EnabledResults(int n, const uint16_t* categories, const uint16_t* dist, const uint16_t* order) {
    int count = 0;
    for (int k = 0; k < n; ++k) {
        const int c = categories[order[k]];
        if (!Enabled(c)) continue;
        TopCodes[count] = CategoryCode(c);
        TopDists[count] = dist[order[k]];
        ++count;
    }
    return count;
}
}  // namespace

uint16_t MeshScreenOf(int category, const uint8_t* mesh) {
    const MeanRecord* m = MeanTable[category];
    if (!m) return kDisabledDistance;
    int sum = 0;
    for (int k = 0; k < jocrdic::kScreenPositions; ++k) {
        const int d = static_cast<int>(m->mean[m->screenPos[k]]) - mesh[m->screenPos[k]];
        sum += d < 0 ? -d : d;
    }
    return static_cast<uint16_t>(sum);
}

uint16_t PeriScreenOf(int category, const uint8_t* peri) {
    const PeriRecord* p = PeriMeanTable[category];
    if (!p) return kDisabledDistance;
    int sum = 0;
    for (int k = 0; k < jocrdic::kScreenPositions; ++k) {
        const int d = static_cast<int>(p->mean[p->screenPos[k]]) - peri[p->screenPos[k]];
        sum += d < 0 ? -d : d;
    }
    return static_cast<uint16_t>(sum);
}

uint16_t FineDistanceOf(int category, const uint8_t* mesh, bool adjust) {
    const MeanRecord* m = MeanTable[category];
    if (!m || !CategoryTable[category]) return 0xFFFF;
    int16_t diff[jocrdic::kMeshCells];
    const CategoryRecord& cat = *CategoryAt(category);
    const int32_t d = MeshDistance(mesh, *m, diff);
    int32_t e = EigenDistanceRaw(cat, *m, d, diff);
    if (adjust) e = AdjustDistanceByCode(cat.code, e, mesh, aspectPercent);
    return LimitDistance(e);
}

const uint16_t* ChooseCategoryList(int vertical, int hP, int aA, int cP, int wP) {
    if (!BuiltinTablesLoaded()) return nullptr;
    if (vertical == 1) return VerticalLists[VerticalBucket(hP, aA, cP, wP)];
    return HorizontalLists[HorizontalBucket(hP, aA, cP)];
}

bool IsBroadList(const uint16_t* list) {
    return list && (list == HorizontalLists[jocrtab::kBroadBucket] || list == VerticalLists[jocrtab::kBroadBucket]);
}

int ClassifyDigitMode(const uint8_t* mesh) {
    const int bucket = HorizontalBucket(heightPercent, adjustedAspect, centrePercent);
    const int n = SujiListLength(bucket);
    const uint16_t* list = SujiBucketLists[bucket];
    for (int j = 0; j < n; ++j) {
        CandCategories[j] = list[j];
        FineDist[j] = Enabled(list[j]) ? FineDistanceOf(list[j], mesh, false) : kDisabledDistance;
    }
    SortIndicesByKey(n, FineDist, FineOrder, n);
    return EnabledResults(n, CandCategories, FineDist, FineOrder);
}

int ClassifyDigitLatinMode(const uint8_t* mesh) {
    if (!BuiltinTablesLoaded()) return 0;
    const int bucket = HorizontalBucket(heightPercent, adjustedAspect, centrePercent);
    const uint16_t* list = DigitLatinLists[DigitLatinListOf(bucket)];
    int n = 0;
    for (; list[n] != jocrtab::kListEnd && n < kWorkListEntries; ++n) {
        CandCategories[n] = list[n];
        MeshScreen[n] = Enabled(list[n]) ? MeshScreenOf(list[n], mesh) : kDisabledDistance;
    }
    const int keep = SelectSmallestN(n, MeshScreen, MeshOrder, std::min(n, kDigitLatinKeep));
    for (int k = 0; k < keep; ++k) {
        const int c = CandCategories[MeshOrder[k]];
        FineCodes[k] = static_cast<uint16_t>(c);
        FineDist[k] = Enabled(c) ? FineDistanceOf(c, mesh, true) : kDisabledDistance;
    }
    SortIndicesByKey(keep, FineDist, FineOrder, keep);
    return EnabledResults(keep, FineCodes, FineDist, FineOrder);
}
