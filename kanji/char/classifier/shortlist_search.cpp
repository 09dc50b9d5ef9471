// The listed and staged shortlist searches.
//
// Slots are positions in CandCategories (category of each slot) with their
// pre-screen distances in MeshScreen / PeriScreen; MeshOrder and PeriOrder
// hold the slots of the best pre-screens in order. A shortlist is a list of
// slots, kept at the head of MeshOrder once merged; its fine distances are
// FineDist[j] for entry j. The staged search marks the categories that have
// become slots; merging marks the categories already in the shortlist being
// built, so a category enters a shortlist once. Marks are stamps (a mark
// holds when it equals the current stamp), so a new search or merge clears
// them by taking a new stamp.
//
// The categories of the broad list itself never become slots of the staged
// search: the adds skip them, though each one met still takes the room it
// would take before it is left out, so the room runs out exactly where the
// adds would stop. Each stage keeps only its k best slots by each
// pre-screen: the partial quicksort of the pair sort settles the first k
// and leaves the rest unsorted, and only those k are written. Equal
// distances stay in the order its partitions leave them: which of them
// make the cut decides the shortlist. The pre-screens of a stage's new
// slots are computed over the packed references with the kernel chosen
// for the processor.
//
// Slot or shortlist indices reaching 4,000 leave through the fatal exit
// (516); with no recovery frame armed the search stops adding instead.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "kanji/char/dict/builtin_tables.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/char/classifier/classifier.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/classifier/screen_kernels.h"
#include "kanji/char/classifier/shortlist_search.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"
#include "kanji/common/records/sort_utils.h"
#include "platform/basis/process/engine_const.h"

namespace {
constexpr int kBrokenIndex = 516;
constexpr int kListedShortlist = 35;
constexpr int kClearScreen = 100;       // pre-screen distances below this count as clear
constexpr uint16_t kCompanionScreen = 999;
constexpr int kFirstLimit = 15, kCommonLimit = 10, kAfterStage0 = 20, kAfterLaterStages = 70;
constexpr int kNarrowCap = 10;
constexpr int kCommonPass = -1;
constexpr int kLastStage = 2;
// Cluster ranks of stages 0, 1 and 2.
constexpr int kStageRanks[3][2] = {{0, 4}, {5, 14}, {15, 49}};

struct SearchState {
    int slots = 0;       // candidate slot count
    int held = 0;        // broad-list categories met by this stage's adds
    int limit = 0;       // shortlist size limit
    int prevLength = 0;  // previous stage's shortlist length
};
SearchState g_state;

// Category marks by stamp.
class Marks {
public:
    void Clear() {
        if (++stamp_ == 0) {  // wrapped: old stamps could match again
            std::memset(marks_, 0, sizeof marks_);
            stamp_ = 1;
        }
    }
    bool Has(int category) const { return marks_[category] == stamp_; }
    void Set(int category) { marks_[category] = stamp_; }

private:
    uint32_t marks_[kMaxCategories] = {};
    uint32_t stamp_ = 0;
};
Marks g_slotMark;  // categories that are slots of the staged search
Marks g_heldMark;  // broad-list categories met by the current stage's adds
Marks g_listMark;  // categories of the shortlist being merged
uint16_t g_merged[kWorkListEntries];
KeyIndexPair g_keys[kWorkListEntries];            // the selection's work: distance and slot
const ScreenPack* g_packs[kWorkListEntries];      // the packed pre-screens of a stage's slots
uint16_t g_packSlots[kWorkListEntries];           // ... and their slots
uint16_t g_packDists[kWorkListEntries];
uint8_t g_broadMark = 0;  // the BroadListMarks bit of the list being served

bool Enabled(int category) { return CategoryEnable && CategoryEnable[category] != 0; }

bool InBroadList(int category) { return BroadListMarks && (BroadListMarks[category] & g_broadMark) != 0; }

// Whether one more slot fits; the fatal exit when not.
bool Room() {
    if (g_state.slots + g_state.held >= kWorkListEntries) {
        CsFatalJump(kBrokenIndex);
        return false;
    }
    return true;
}

// A new slot for the category; false when the slots are exhausted.
bool AddSlot(int category, uint16_t meshScreen = 0, uint16_t periScreen = 0) {
    if (!Room()) return false;
    CandCategories[g_state.slots] = static_cast<uint16_t>(category);
    MeshScreen[g_state.slots] = meshScreen;
    PeriScreen[g_state.slots] = periScreen;
    ++g_state.slots;
    return true;
}

// A category met by a stage's adds: a slot, or held out when the broad
// list holds it. False when the room has run out.
bool AddStageCategory(int category) {
    if (!Enabled(category) || g_slotMark.Has(category)) return true;
    if (InBroadList(category)) {
        if (g_heldMark.Has(category)) return true;
        if (!Room()) return false;
        g_heldMark.Set(category);
        ++g_state.held;
        return true;
    }
    if (!AddSlot(category)) return false;
    g_slotMark.Set(category);
    return true;
}

// The held-out categories leave the room at the end of a stage's adds.
void EndStageAdds() {
    g_state.held = 0;
    g_heldMark.Clear();
}

uint16_t SlotCode(int slot) { return CategoryCode(CandCategories[slot]); }

// Leading entries of the order whose distance is below 100.
int LeadingClear(const uint16_t* order, const uint16_t* dist, int n) {
    int c = 0;
    while (c < n && dist[order[c]] < kClearScreen) ++c;
    return c;
}

int ApplyLimit(bool same, int meshSlot, int periSlot, int clear, int size) {
    ShortlistLimitInput in{same, SlotCode(meshSlot), SlotCode(periSlot), MeshScreen[meshSlot], PeriScreen[periSlot],
                           clear};
    return LimitShortlistSize(in, size);
}

// Merges the first n entries of the orders into a shortlist that starts
// with the previous stage's; SyosaiCategories and the companions join.
// The result replaces the head of MeshOrder; returns its length.
int MergeShortlists(const uint16_t* meshOrder, const uint16_t* periOrder, int n, bool meshOnly) {
    g_listMark.Clear();
    int len = 0;
    for (int j = 0; j < g_state.prevLength; ++j) {
        const int slot = PrevShortlist[j];
        g_merged[len++] = static_cast<uint16_t>(slot);
        if (Enabled(CandCategories[slot])) g_listMark.Set(CandCategories[slot]);
    }
    auto take = [&](const uint16_t* order) {
        for (int k = 0; k < n && len < kWorkListEntries; ++k) {
            const int c = CandCategories[order[k]];
            if (!Enabled(c) || g_listMark.Has(c)) continue;
            g_listMark.Set(c);
            g_merged[len++] = order[k];
        }
    };
    take(meshOrder);
    if (!meshOnly) take(periOrder);
    auto join = [&](int category) {
        if (len >= kWorkListEntries || !AddSlot(category, kCompanionScreen, kCompanionScreen)) return false;
        g_listMark.Set(category);
        g_merged[len++] = static_cast<uint16_t>(g_state.slots - 1);
        return true;
    };
    for (int s = 0; s < SyosaiCount; ++s) {
        const int c = SyosaiCategories[s];
        if (c < kMaxCategories && !g_listMark.Has(c) && !join(c)) break;
    }
    for (const CompanionPair* p = CompanionPairs; p && p->category >= 0; ++p) {
        const int c = p->companion;
        if (g_listMark.Has(p->category) && Enabled(c) && !g_listMark.Has(c) && !join(c)) break;
    }
    std::copy(g_merged, g_merged + len, MeshOrder);
    return len;
}

// Fine distances of the shortlist at the head of MeshOrder, sorted into
// TopCodes / TopDists. With reuse the first prevLength entries (the
// previous shortlist) keep their distances.
int ScoreShortlist(int n, bool reuse, const uint8_t* mesh) {
    for (int j = 0; j < n; ++j) {
        const int slot = MeshOrder[j];
        if (slot >= kWorkListEntries) {
            CsFatalJump(kBrokenIndex);
            return 0;
        }
        const int c = CandCategories[slot];
        FineCodes[j] = CategoryCode(c);
        if (reuse && j < g_state.prevLength) FineDist[j] = PrevFineDist[j];
        else FineDist[j] = FineDistanceOf(c, mesh, true);
    }
    // By distance; ties by category order, as the full comparison ranks them.
    std::iota(FineOrder, FineOrder + n, static_cast<uint16_t>(0));
    std::sort(FineOrder, FineOrder + n, [](uint16_t a, uint16_t b) {
        if (FineDist[a] != FineDist[b]) return FineDist[a] < FineDist[b];
        return CandCategories[MeshOrder[a]] < CandCategories[MeshOrder[b]];
    });
    const int out = std::min(n, std::max(0, CategoryCount - 1));
    for (int k = 0; k < out; ++k) {
        TopCodes[k] = FineCodes[FineOrder[k]];
        TopDists[k] = FineDist[FineOrder[k]];
    }
    return out;
}

// The feature as the kernels read it: the mesh copied into 64 bytes padded
// with zeros, the peripheral feature as it is.
const uint8_t* FeatureOf(const uint8_t* feature, bool mesh) {
    static uint8_t padded[kScreenFeatureBytes];
    if (!mesh) return feature;
    std::memcpy(padded, feature, jocrdic::kMeshCells);
    return padded;
}

// The pre-screens of slots [from, to) into dist (MeshScreen or PeriScreen):
// the slots whose category has packed references go to the kernel in one
// run, the others are screened from their records.
void ScreenSlots(int from, int to, const uint8_t* feature, bool mesh, uint16_t* dist) {
    int n = 0;
    for (int s = from; s < to; ++s) {
        const int c = CandCategories[s];
        const ScreenPack* pack = mesh ? MeshScreenPackOf(c) : PeriScreenPackOf(c);
        if (!pack) {
            dist[s] = mesh ? MeshScreenOf(c, feature) : PeriScreenOf(c, feature);
            continue;
        }
        g_packs[n] = pack;
        g_packSlots[n++] = static_cast<uint16_t>(s);
    }
    ScreenDistances(feature, g_packs, n, g_packDists);
    for (int i = 0; i < n; ++i) dist[g_packSlots[i]] = g_packDists[i];
}

// Clusters ranked by the distance of the box's peripheral feature.
void RankClusters(const uint8_t* peri) {
    for (int c = 0; c < kClusterCount; ++c)
        ClusterDist[c] = jocrtab::ClusterDistance(peri, ClusterRefs + c * jocrtab::kClusterRefBytes);
    std::iota(ClusterOrder, ClusterOrder + kClusterCount, static_cast<uint16_t>(0));
    std::stable_sort(ClusterOrder, ClusterOrder + kClusterCount,
                     [](uint16_t a, uint16_t b) { return ClusterDist[a] < ClusterDist[b]; });
}

void AddCommonSlots() {
    for (int k = 0; k < CommonCategoryCount; ++k)
        if (!AddStageCategory(CommonCategories[k])) return;
}

void AddClusterSlots(int stage) {
    for (int r = kStageRanks[stage][0]; r <= kStageRanks[stage][1]; ++r) {
        const int cluster = ClusterOrder[r];
        for (uint32_t k = ClusterOffsets[cluster]; k < ClusterOffsets[cluster + 1]; ++k)
            if (!AddStageCategory(ClusterMembers[k])) return;
    }
}

void AddEveryEnabled() {
    const int walkEnd = std::min(kMaxCategories, std::max(0, CategoryCount - kVerticalFormCategories));
    for (int i = 0; i < walkEnd && CategoryTable[i] && CategoryTable[i][0] < kWalkEndCode; ++i) {
        if (!Enabled(i) || g_slotMark.Has(i) || InBroadList(i)) continue;
        if (!AddSlot(i)) return;
        g_slotMark.Set(i);
    }
}

StageInput StageFacts(int stage, const _ZOK_CandInf* record, int results) {
    StageInput in{};
    in.stage = stage;
    in.probeMode = g_pConst && g_pConst->probeMode;
    in.adjustedAspect = adjustedAspect;
    in.heightPercent = heightPercent;
    in.recordFirstCode = record ? record->nominee[0].code : 0;
    in.c1 = results > 0 ? TopCodes[0] : 0;
    in.d1 = results > 0 ? TopDists[0] : 0;
    in.d2 = results > 1 ? TopDists[1] : 0;
    in.meshBestCode = meshBestCode;
    in.periBestCode = periBestCode;
    return in;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
}  // namespace

int SelectSmallestSlots(int m, const uint16_t* dist, uint16_t* order, int k, KeyIndexPair* pairs) {
    if (m <= 0 || k <= 0 || !dist || !order || !pairs) return 0;
    k = std::min(k, m);
    for (int s = 0; s < m; ++s) pairs[s] = KeyIndexPair{dist[s], static_cast<uint16_t>(s)};
    QuickSortKeyIndexPairs(0, m - 1, pairs, k);
    for (int i = 0; i < k; ++i) order[i] = pairs[i].index;
    return k;
}

int LimitShortlistSize(const ShortlistLimitInput& in, int size) {
    auto kana = [](uint16_t c) { return InRange(c, 0x829F, 0x8396); };
    if (in.sameBestSlot && in.meshScreen <= 500 && in.periScreen <= 200 && !InRange(in.meshCode, 0x839F, 0x83D6) &&
        in.meshCode != 0x8273 && in.meshCode != 0x97B9)
        return std::min(size, std::max(in.clear, 3));
    if (!in.sameBestSlot && kana(in.meshCode) && kana(in.periCode) && in.meshCode == in.periCode)
        return std::min(size, std::max(in.clear, 2));
    if (in.meshScreen <= 300 && in.periScreen <= 200) return std::min(size, 10);
    return size;
}

bool StageIsFinal(const StageInput& in) {
    const int s = in.stage, aA = in.adjustedAspect, hP = in.heightPercent;
    if (in.probeMode) return true;
    if (s > 0 && !(InRange(aA, 80, 125) && hP >= 85)) return true;
    if (s == 0 && !(InRange(aA, 60, 150) && hP >= 80)) return true;
    if (s >= 1 && in.recordFirstCode == 0x309) return true;
    // A square-enough box, or a kanji first, goes on to the distance tests;
    // another first code ends the stage, except the middle dot.
    if (s >= 1 && !(InRange(aA, 91, 119) && hP > 95) && in.c1 < 0x889F) return in.c1 != 0x8145;
    if (s >= 0 && in.d1 > 980) return !(in.c1 == 0x8145 || (InRange(aA, 71, 119) && hP > 75));
    if (in.d1 == 0) return true;
    if (s >= 0) {
        for (uint16_t c : {0x8145, 0x82B1, 0x82B5, 0x82BB, 0x8349})
            if (in.c1 == c) return false;
    }
    if (20 * (static_cast<int>(in.d2) - static_cast<int>(in.d1)) < static_cast<int>(in.d1)) return false;
    if (in.d1 >= 830) return false;
    if (s == kCommonPass && in.meshBestCode != in.periBestCode) return false;
    return in.c1 < 0x989F;
}

int ListedSearch(const uint16_t* list, const uint8_t* mesh, const uint8_t* peri) {
    g_state = SearchState{};
    for (const uint16_t* p = list; p && *p != jocrtab::kListEnd; ++p)
        if (Enabled(*p) && !AddSlot(*p)) break;
    const int l = g_state.slots;
    if (l == 0) return 0;
    ScreenSlots(0, l, FeatureOf(mesh, true), true, MeshScreen);
    ScreenSlots(0, l, FeatureOf(peri, false), false, PeriScreen);
    SortIndicesByKey(l, MeshScreen, MeshOrder, l);
    SortIndicesByKey(l, PeriScreen, PeriOrder, l);
    meshBestCode = SlotCode(MeshOrder[0]);
    periBestCode = SlotCode(PeriOrder[0]);
    const int clear = std::max(LeadingClear(MeshOrder, MeshScreen, l), LeadingClear(PeriOrder, PeriScreen, l));
    const int s = ApplyLimit(MeshOrder[0] == PeriOrder[0], MeshOrder[0], PeriOrder[0], clear,
                             std::min(l, kListedShortlist));
    const int e = std::min(s == 10 ? 15 : s, l);
    int len = 0;
    if (list == HorizontalLists[5] || list == VerticalLists[1]) {
        // Mesh head, then the peripheral head's other categories.
        for (int k = 0; k < e; ++k) g_merged[len++] = MeshOrder[k];
        for (int k = 0; k < e; ++k) {
            const int c = CandCategories[PeriOrder[k]];
            bool seen = false;
            for (int j = 0; j < e && !seen; ++j) seen = CandCategories[MeshOrder[j]] == c;
            if (!seen) g_merged[len++] = PeriOrder[k];
        }
        std::copy(g_merged, g_merged + len, MeshOrder);
    } else {
        g_state.prevLength = 0;
        len = MergeShortlists(MeshOrder, PeriOrder, e, true);
    }
    return ScoreShortlist(len, false, mesh);
}

int StagedSearch(const _ZOK_CandInf* record, const uint8_t* mesh, const uint8_t* peri) {
    g_state = SearchState{};
    g_state.limit = kFirstLimit;
    g_slotMark.Clear();
    g_heldMark.Clear();
    g_broadMark = CurrentCategoryList == VerticalLists[jocrtab::kBroadBucket] ? kVerticalBroadMark
                                                                                 : kHorizontalBroadMark;
    const uint8_t* meshFeature = FeatureOf(mesh, true);
    const uint8_t* periFeature = FeatureOf(peri, false);
    const bool square = heightPercent >= 95 && InRange(adjustedAspect, 90, 110);
    int stage = square ? 0 : kCommonPass;
    bool clustersRanked = false, meshOnly = false;
    int periDone = 0;  // slots [0, periDone) have their peripheral pre-screen
    int results = 0;
    while (true) {
        const int stageStart = g_state.slots;
        if (stage == kCommonPass) {
            AddCommonSlots();
            g_state.limit = kCommonLimit;
        } else {
            if (!clustersRanked) {
                RankClusters(peri);
                clustersRanked = true;
            }
            AddClusterSlots(stage);
        }
        EndStageAdds();
        if (g_state.slots == 0) {
            if (stage == kLastStage) AddEveryEnabled();
            if (g_state.slots == 0) {
                g_state.limit = stage == kCommonPass ? kFirstLimit : (stage == 0 ? kAfterStage0 : kAfterLaterStages);
                if (stage == kLastStage) return 0;
                stage = stage == kCommonPass ? 0 : stage + 1;
                continue;
            }
        }
        const int slots = g_state.slots;
        g_state.limit = std::min(g_state.limit, slots);
        ScreenSlots(stageStart, slots, meshFeature, true, MeshScreen);
        SelectSmallestSlots(slots, MeshScreen, MeshOrder, std::max(1, g_state.limit), g_keys);
        const int best = MeshOrder[0];
        PeriScreen[best] = PeriScreenOf(CandCategories[best], peri);
        if (stage <= 0 && PeriScreen[best] < kClearScreen) {
            // A clear best slot by both pre-screens: only the mesh order is merged from now on.
            meshBestCode = periBestCode = SlotCode(best);
            PeriOrder[0] = static_cast<uint16_t>(best);
            g_state.limit = ApplyLimit(true, best, best, LeadingClear(MeshOrder, MeshScreen, g_state.limit),
                                       g_state.limit);
            meshOnly = true;
        } else {
            ScreenSlots(periDone, slots, periFeature, false, PeriScreen);
            periDone = slots;
            SelectSmallestSlots(slots, PeriScreen, PeriOrder, std::max(1, g_state.limit), g_keys);
            meshBestCode = SlotCode(MeshOrder[0]);
            periBestCode = SlotCode(PeriOrder[0]);
            if (stage <= 0) {
                const int clear = std::max(LeadingClear(MeshOrder, MeshScreen, g_state.limit),
                                           LeadingClear(PeriOrder, PeriScreen, g_state.limit));
                g_state.limit = ApplyLimit(MeshOrder[0] == PeriOrder[0], MeshOrder[0], PeriOrder[0], clear,
                                           g_state.limit);
            } else if (!InRange(adjustedAspect, 80, 120) || heightPercent < 85) {
                g_state.limit = std::min(g_state.limit, kNarrowCap);
            }
        }
        const int len = MergeShortlists(MeshOrder, PeriOrder, g_state.limit, meshOnly);
        results = ScoreShortlist(len, g_state.prevLength > 0, mesh);
        if (StageIsFinal(StageFacts(stage, record, results)) || stage == kLastStage) return results;
        // This stage's shortlist becomes the previous one.
        for (int j = 0; j < len; ++j) {
            PrevShortlist[j] = MeshOrder[j];
            PrevFineDist[j] = FineDist[j];
        }
        g_state.prevLength = len;
        g_state.limit = stage == kCommonPass ? kFirstLimit : (stage == 0 ? kAfterStage0 : kAfterLaterStages);
        stage = stage == kCommonPass ? 0 : stage + 1;
    }
}

int SearchByCategoryList(const _ZOK_CandInf* record, const uint8_t* mesh, const uint8_t* peri) {
    CurrentCategoryList = ChooseCategoryList(ZOKTateYokoFlag, heightPercent, adjustedAspect, centrePercent, widthPercent);
    if (!CurrentCategoryList) return 0;
    if (IsBroadList(CurrentCategoryList)) return StagedSearch(record, mesh, peri);
    return ListedSearch(CurrentCategoryList, mesh, peri);
}
