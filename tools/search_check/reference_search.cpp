// The shortlist searches as they stood before the staged search kept its
// k best by selection and screened over packed references: the listed and
// the staged search, their pre-screen and fine distances, word for word,
// in a namespace of their own. The search check runs this copy and the
// engine's search on the same box and compares what they rank.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "kanji/char/classifier/classifier.h"
#include "kanji/char/classifier/distances.h"
#include "kanji/char/classifier/shortlist_search.h"
#include "kanji/char/classifier/size_buckets.h"
#include "kanji/char/dict/builtin_tables.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/records/sort_utils.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/engine_const.h"
#include "tools/search_check/reference_search.h"

namespace reference_search {
// ApplyLimit, inside the unnamed namespace, calls this ahead of its definition further down, so
// the declaration has to stand here.
int FrozenLimitShortlistSize(const ShortlistLimitInput& in, int size);
bool FrozenStageIsFinal(const StageInput& in);

namespace {
// Given to a category without a reference record. It lies far above kClearScreen and the 500, 300
// and 200 limits of FrozenLimitShortlistSize, so such a category never counts as clear.
constexpr uint16_t kDisabledDistance = 10000;
// Sums absolute differences only at the positions the category's own record names in screenPos, so
// two categories may be compared at different cells. A mean of 12 against a mesh value of 20 adds
// 8.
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

// MeshDistance must run first: its distance and the diff array are inputs of EigenDistanceRaw. A
// category lacking either record gets 0xFFFF, the largest 16-bit value, and so sorts to the end of
// the ranking.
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


// Null when the tables are not loaded, which SearchByCategoryList turns into an empty result. Only
// a flag of exactly 1 selects the vertical lists.
const uint16_t* ChooseCategoryList(int vertical, int hP, int aA, int cP, int wP) {
    if (!BuiltinTablesLoaded()) return nullptr;
    if (vertical == 1) return VerticalLists[VerticalBucket(hP, aA, cP, wP)];
    return HorizontalLists[HorizontalBucket(hP, aA, cP)];
}

// Compares pointers, not contents: a copy of the broad list would not be recognised and would go
// to the listed search.
bool IsBroadList(const uint16_t* list) {
    return list && (list == HorizontalLists[jocrtab::kBroadBucket] || list == VerticalLists[jocrtab::kBroadBucket]);
}


constexpr int kBrokenIndex = 516;
constexpr int kListedShortlist = 35;
constexpr int kClearScreen = 100;       // pre-screen distances below this count as clear
// Stands in for both pre-screen distances of slots that MergeShortlists adds itself. In the staged
// search the mesh value stays at 999 in later stages, as only slots from stageStart on are
// screened again.
constexpr uint16_t kCompanionScreen = 999;
// Shortlist limits by the stage they apply to: 10 in the common pass, 15 in stage 0, 20 in stage 1
// and 70 in stage 2, each before the slot count and the limiting rules cut it further.
constexpr int kFirstLimit = 15, kCommonLimit = 10, kAfterStage0 = 20, kAfterLaterStages = 70;
constexpr int kNarrowCap = 10;
// Runs before stage 0 for boxes that are not close to square. Being negative, it shares the stage
// <= 0 branches with stage 0 but escapes the s >= 0 tests of FrozenStageIsFinal.
constexpr int kCommonPass = -1;
constexpr int kLastStage = 2;
// Cluster ranks of stages 0, 1 and 2.
constexpr int kStageRanks[3][2] = {{0, 4}, {5, 14}, {15, 49}};

// Shared by the helpers below and reset at the start of both searches, so two searches must not
// overlap. A slot is an index into CandCategories, MeshScreen and PeriScreen alike; prevLength
// counts the valid entries of PrevShortlist and PrevFineDist.
struct SearchState {
    int slots = 0;       // candidate slot count
    int limit = 0;       // shortlist size limit
    int prevLength = 0;  // previous stage's shortlist length
};
SearchState g_state;
// Categories given a slot by the staged search, kept across its stages so that overlapping sources
// do not add one twice.
uint8_t g_slotMark[kMaxCategories];
// Categories already in the shortlist being merged; cleared at each merge, unlike g_slotMark.
uint8_t g_listMark[kMaxCategories];
uint16_t g_merged[kWorkListEntries];

// Without an enable table every category counts as disabled.
bool Enabled(int category) { return CategoryEnable && CategoryEnable[category] != 0; }

// A new slot for the category; false when the slots are exhausted.
bool AddSlot(int category, uint16_t meshScreen = 0, uint16_t periScreen = 0) {
    if (g_state.slots >= kWorkListEntries) {
        CsFatalJump(kBrokenIndex);
        return false;
    }
    CandCategories[g_state.slots] = static_cast<uint16_t>(category);
    MeshScreen[g_state.slots] = meshScreen;
    PeriScreen[g_state.slots] = periScreen;
    ++g_state.slots;
    return true;
}

uint16_t SlotCode(int slot) { return CategoryCode(CandCategories[slot]); }

// Leading entries of the order whose distance is below 100.
int LeadingClear(const uint16_t* order, const uint16_t* dist, int n) {
    // Stopping at the first miss is right only because the order is ascending: distances 40, 80,
    // 120 give 2. Callers must keep n within the sorted head.
    int c = 0;
    while (c < n && dist[order[c]] < kClearScreen) ++c;
    return c;
}

// Each slot contributes the distance of its own feature: the mesh distance of the mesh leader and
// the peripheral distance of the peripheral leader.
int ApplyLimit(bool same, int meshSlot, int periSlot, int clear, int size) {
    ShortlistLimitInput in{same, SlotCode(meshSlot), SlotCode(periSlot), MeshScreen[meshSlot], PeriScreen[periSlot],
                           clear};
    return FrozenLimitShortlistSize(in, size);
}

// Merges the first n entries of the orders into a shortlist that starts
// with the previous stage's; SyosaiCategories and the companions join.
// The result replaces the head of MeshOrder; returns its length.
int MergeShortlists(const uint16_t* meshOrder, const uint16_t* periOrder, int n, bool meshOnly) {
    std::memset(g_listMark, 0, sizeof g_listMark);
    int len = 0;
    // The previous shortlist goes first and in its old order, because ScoreShortlist reuses
    // PrevFineDist by position, not by slot.
    for (int j = 0; j < g_state.prevLength; ++j) {
        const int slot = PrevShortlist[j];
        g_merged[len++] = static_cast<uint16_t>(slot);
        if (Enabled(CandCategories[slot])) g_listMark[CandCategories[slot]] = 1;
    }
    // Entries already listed still use up one of the n places: with n = 10 and four of them
    // listed, at most six are added.
    auto take = [&](const uint16_t* order) {
        for (int k = 0; k < n && len < kWorkListEntries; ++k) {
            const int c = CandCategories[order[k]];
            if (!Enabled(c) || g_listMark[c]) continue;
            g_listMark[c] = 1;
            g_merged[len++] = order[k];
        }
    };
    take(meshOrder);
    // In mesh-only mode the caller may have set just the first entry of PeriOrder for this stage,
    // so the rest must not be read.
    if (!meshOnly) take(periOrder);
    auto join = [&](int category) {
        if (len >= kWorkListEntries || !AddSlot(category, kCompanionScreen, kCompanionScreen)) return false;
        g_listMark[category] = 1;
        g_merged[len++] = static_cast<uint16_t>(g_state.slots - 1);
        return true;
    };
    // These join without the Enabled test that the companions get. The range test keeps the index
    // inside g_listMark, and a failed join means there is no room left.
    for (int s = 0; s < SyosaiCount; ++s) {
        const int c = SyosaiCategories[s];
        if (c < kMaxCategories && !g_listMark[c] && !join(c)) break;
    }
    // The table ends at a negative category. Since join marks what it adds, a companion can bring
    // in its own companion when that pair stands later in the table.
    for (const CompanionPair* p = CompanionPairs; p && p->category >= 0; ++p) {
        const int c = p->companion;
        if (g_listMark[p->category] && Enabled(c) && !g_listMark[c] && !join(c)) break;
    }
    // The list is built aside because MeshOrder is itself read during the merge.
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
        // Safe only while the first prevLength entries are the previous shortlist unchanged, which
        // MergeShortlists ensures.
        if (reuse && j < g_state.prevLength) FineDist[j] = PrevFineDist[j];
        else FineDist[j] = FineDistanceOf(c, mesh, true);
    }
    // By distance; ties by category order, as the full comparison ranks them.
    std::iota(FineOrder, FineOrder + n, static_cast<uint16_t>(0));
    // std::sort does not keep the order of equal elements, so the second key is what makes ties
    // come out the same way each time.
    std::sort(FineOrder, FineOrder + n, [](uint16_t a, uint16_t b) {
        if (FineDist[a] != FineDist[b]) return FineDist[a] < FineDist[b];
        return CandCategories[MeshOrder[a]] < CandCategories[MeshOrder[b]];
    });
    // Caps the output at one below the category count, and at 0 when there are none: 70 entries
    // with 50 categories give 49.
    const int out = std::min(n, std::max(0, CategoryCount - 1));
    for (int k = 0; k < out; ++k) {
        TopCodes[k] = FineCodes[FineOrder[k]];
        TopDists[k] = FineDist[FineOrder[k]];
    }
    return out;
}

bool InCurrentList(int category) {
    for (const uint16_t* p = CurrentCategoryList; p && *p != jocrtab::kListEnd; ++p)
        if (*p == category) return true;
    return false;
}

// Clusters ranked by the distance of the box's peripheral feature.
void RankClusters(const uint8_t* peri) {
    for (int c = 0; c < kClusterCount; ++c)
        ClusterDist[c] = jocrtab::ClusterDistance(peri, ClusterRefs + c * jocrtab::kClusterRefBytes);
    std::iota(ClusterOrder, ClusterOrder + kClusterCount, static_cast<uint16_t>(0));
    // The stable sort leaves clusters of equal distance in index order, which decides the stage
    // they fall into.
    std::stable_sort(ClusterOrder, ClusterOrder + kClusterCount,
                     [](uint16_t a, uint16_t b) { return ClusterDist[a] < ClusterDist[b]; });
}

// The new slots carry pre-screen distances of 0 until the staged search computes them; nothing may
// sort them before that.
void AddCommonSlots() {
    for (int k = 0; k < CommonCategoryCount; ++k) {
        const int c = CommonCategories[k];
        if (!Enabled(c) || g_slotMark[c]) continue;
        if (!AddSlot(c)) return;
        g_slotMark[c] = 1;
    }
}

// The bounds are ranks in ClusterOrder, not cluster numbers, so RankClusters must have run. Stage
// 1 takes ranks 5 to 14, ten clusters; the members of cluster 7 run from ClusterOffsets[7] up to
// but not including ClusterOffsets[8].
void AddClusterSlots(int stage) {
    for (int r = kStageRanks[stage][0]; r <= kStageRanks[stage][1]; ++r) {
        const int cluster = ClusterOrder[r];
        for (uint32_t k = ClusterOffsets[cluster]; k < ClusterOffsets[cluster + 1]; ++k) {
            const int c = ClusterMembers[k];
            if (!Enabled(c) || g_slotMark[c]) continue;
            if (!AddSlot(c)) return;
            g_slotMark[c] = 1;
        }
    }
}

// The fallback of the last stage when no slot exists at all. It runs after ExcludeBroadList, so it
// has to leave out the current list's categories itself. The walk stops at the first missing
// record or the first code from kWalkEndCode on, not just at the count.
void AddEveryEnabled() {
    const int walkEnd = std::min(kMaxCategories, std::max(0, CategoryCount - kVerticalFormCategories));
    for (int i = 0; i < walkEnd && CategoryTable[i] && CategoryTable[i][0] < kWalkEndCode; ++i) {
        if (!Enabled(i) || g_slotMark[i] || InCurrentList(i)) continue;
        if (!AddSlot(i)) return;
        g_slotMark[i] = 1;
    }
}

// The broad list's categories leave the marks and this stage's slots.
void ExcludeBroadList(int stageStart) {
    for (const uint16_t* p = CurrentCategoryList; p && *p != jocrtab::kListEnd; ++p) {
        if (!g_slotMark[*p]) continue;
        g_slotMark[*p] = 0;
        // Closes the gap from stageStart on, keeping the order. Earlier slots must not move, since
        // PrevShortlist refers to them by number.
        int w = stageStart;
        for (int s = stageStart; s < g_state.slots; ++s) {
            if (CandCategories[s] == *p) continue;
            CandCategories[w] = CandCategories[s];
            MeshScreen[w] = MeshScreen[s];
            PeriScreen[w] = PeriScreen[s];
            ++w;
        }
        g_state.slots = w;
    }
}

// Missing results are passed as zeros. With none, d1 is 0 and FrozenStageIsFinal ends the search;
// with a single one, d2 is 0, so a nonzero d1 fails the gap test there.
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

// The first rule that fits decides, and none returns more than size. With the same best slot, size
// 15 and 7 clear entries the result is 7; with no clear entry it is 3. Codes exempt from the first
// rule can still meet the last one.
int FrozenLimitShortlistSize(const ShortlistLimitInput& in, int size) {
    auto kana = [](uint16_t c) { return InRange(c, 0x829F, 0x8396); };
    if (in.sameBestSlot && in.meshScreen <= 500 && in.periScreen <= 200 && !InRange(in.meshCode, 0x839F, 0x83D6) &&
        in.meshCode != 0x8273 && in.meshCode != 0x97B9)
        return std::min(size, std::max(in.clear, 3));
    // Different slots can carry the same code, so agreement of the codes is tested apart from
    // agreement of the slots.
    if (!in.sameBestSlot && kana(in.meshCode) && kana(in.periCode) && in.meshCode == in.periCode)
        return std::min(size, std::max(in.clear, 2));
    if (in.meshScreen <= 300 && in.periScreen <= 200) return std::min(size, 10);
    return size;
}

// True ends the staged search with the current results, false asks for the next stage. The tests
// run in order and the first that applies decides, so moving one changes the outcome.
bool FrozenStageIsFinal(const StageInput& in) {
    const int s = in.stage, aA = in.adjustedAspect, hP = in.heightPercent;
    if (in.probeMode) return true;
    // The shape limits tighten after stage 0 and do not bind the common pass. A box of aspect 130
    // and height 90 passes the stage 0 test but is ended here in stage 1.
    if (s > 0 && !(InRange(aA, 80, 125) && hP >= 85)) return true;
    if (s == 0 && !(InRange(aA, 60, 150) && hP >= 80)) return true;
    if (s >= 1 && in.recordFirstCode == 0x309) return true;
    // A square-enough box, or a kanji first, goes on to the distance tests;
    // another first code ends the stage, except the middle dot.
    if (s >= 1 && !(InRange(aA, 91, 119) && hP > 95) && in.c1 < 0x889F) return in.c1 != 0x8145;
    // A distant best match goes on only for 0x8145 or a fairly square, tall box: d1 = 990 with
    // aspect 100 and height 90 continues, with height 70 it would already have stopped above.
    if (s >= 0 && in.d1 > 980) return !(in.c1 == 0x8145 || (InRange(aA, 71, 119) && hP > 75));
    if (in.d1 == 0) return true;
    if (s >= 0) {
        // From stage 0 on these codes continue whatever the remaining tests say; only the earlier
        // ones, such as a distance of 0, can end the search with them.
        for (uint16_t c : {0x8145, 0x82B1, 0x82B5, 0x82BB, 0x8349})
            if (in.c1 == c) return false;
    }
    // The runner-up must trail by at least a twentieth of d1. For d1 = 400, d2 = 419 gives 380 <
    // 400 and the search goes on, while d2 = 420 passes.
    if (20 * (static_cast<int>(in.d2) - static_cast<int>(in.d1)) < static_cast<int>(in.d1)) return false;
    if (in.d1 >= 830) return false;
    // After the common pass the two pre-screens must also agree on the best code before the search
    // may stop.
    if (s == kCommonPass && in.meshBestCode != in.periBestCode) return false;
    return in.c1 < 0x989F;
}

int FrozenListedSearch(const uint16_t* list, const uint8_t* mesh, const uint8_t* peri) {
    g_state = SearchState{};
    for (const uint16_t* p = list; p && *p != jocrtab::kListEnd; ++p)
        if (Enabled(*p) && !AddSlot(*p)) break;
    const int l = g_state.slots;
    // The code below reads the first entry of both orders, which needs at least one slot.
    if (l == 0) return 0;
    for (int s = 0; s < l; ++s) {
        MeshScreen[s] = MeshScreenOf(CandCategories[s], mesh);
        PeriScreen[s] = PeriScreenOf(CandCategories[s], peri);
    }
    SortIndicesByKey(l, MeshScreen, MeshOrder, l);
    SortIndicesByKey(l, PeriScreen, PeriOrder, l);
    meshBestCode = SlotCode(MeshOrder[0]);
    periBestCode = SlotCode(PeriOrder[0]);
    const int clear = std::max(LeadingClear(MeshOrder, MeshScreen, l), LeadingClear(PeriOrder, PeriScreen, l));
    const int s = ApplyLimit(MeshOrder[0] == PeriOrder[0], MeshOrder[0], PeriOrder[0], clear,
                             std::min(l, kListedShortlist));
    // A limit of exactly 10 is widened to 15, but not beyond the slots there are: 40 slots give
    // 15, 12 slots give 12.
    const int e = std::min(s == 10 ? 15 : s, l);
    int len = 0;
    // These two lists take both heads and get neither SyosaiCategories nor companions; other lists
    // take the mesh head alone and get both.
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

// Slots accumulate over the stages. Each pass adds categories, pre-screens them, merges the best
// with the previous shortlist and scores the result, until FrozenStageIsFinal or the last stage
// ends it. CurrentCategoryList must already be set, as its categories are left out.
int FrozenStagedSearch(const _ZOK_CandInf* record, const uint8_t* mesh, const uint8_t* peri) {
    g_state = SearchState{};
    g_state.limit = kFirstLimit;
    std::memset(g_slotMark, 0, sizeof g_slotMark);
    const bool square = heightPercent >= 95 && InRange(adjustedAspect, 90, 110);
    int stage = square ? 0 : kCommonPass;
    bool clustersRanked = false, meshOnly = false;
    int periDone = 0;  // slots [0, periDone) have their peripheral pre-screen
    int results = 0;
    while (true) {
        // Taken before anything is added: it separates the new slots from those already screened
        // and perhaps held in PrevShortlist.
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
        ExcludeBroadList(stageStart);
        if (g_state.slots == 0) {
            if (stage == kLastStage) AddEveryEnabled();
            if (g_state.slots == 0) {
                // With nothing to rank, the stage is left without the final test, and the next one
                // starts with its usual limit.
                g_state.limit = stage == kCommonPass ? kFirstLimit : (stage == 0 ? kAfterStage0 : kAfterLaterStages);
                if (stage == kLastStage) return 0;
                stage = stage == kCommonPass ? 0 : stage + 1;
                continue;
            }
        }
        const int slots = g_state.slots;
        g_state.limit = std::min(g_state.limit, slots);
        for (int s = stageStart; s < slots; ++s) MeshScreen[s] = MeshScreenOf(CandCategories[s], mesh);
        // Sorts all slots so far, not just the new ones, so earlier candidates compete again. At
        // least one place is asked for because the best slot is read next.
        SortIndicesByKey(slots, MeshScreen, MeshOrder, std::max(1, g_state.limit));
        const int best = MeshOrder[0];
        // Only the mesh leader gets its peripheral distance at first; if that is clear, the other
        // slots are spared the computation.
        PeriScreen[best] = PeriScreenOf(CandCategories[best], peri);
        if (stage <= 0 && PeriScreen[best] < kClearScreen) {
            // A clear best slot by both pre-screens: only the mesh order is merged from now on.
            meshBestCode = periBestCode = SlotCode(best);
            PeriOrder[0] = static_cast<uint16_t>(best);
            g_state.limit = ApplyLimit(true, best, best, LeadingClear(MeshOrder, MeshScreen, g_state.limit),
                                       g_state.limit);
            meshOnly = true;
        } else {
            // periDone can lag behind stageStart: the clear branch does not advance it, and slots
            // added by the merge lie beyond it. Starting here catches up on both.
            for (int s = periDone; s < slots; ++s) PeriScreen[s] = PeriScreenOf(CandCategories[s], peri);
            periDone = slots;
            SortIndicesByKey(slots, PeriScreen, PeriOrder, std::max(1, g_state.limit));
            meshBestCode = SlotCode(MeshOrder[0]);
            periBestCode = SlotCode(PeriOrder[0]);
            if (stage <= 0) {
                const int clear = std::max(LeadingClear(MeshOrder, MeshScreen, g_state.limit),
                                           LeadingClear(PeriOrder, PeriScreen, g_state.limit));
                g_state.limit = ApplyLimit(MeshOrder[0] == PeriOrder[0], MeshOrder[0], PeriOrder[0], clear,
                                           g_state.limit);
            } else if (!InRange(adjustedAspect, 80, 120) || heightPercent < 85) {
                // In stages 1 and 2 a narrow, wide or low box keeps at most 10 entries per order
                // instead of the stage's 20 or 70.
                g_state.limit = std::min(g_state.limit, kNarrowCap);
            }
        }
        const int len = MergeShortlists(MeshOrder, PeriOrder, g_state.limit, meshOnly);
        results = ScoreShortlist(len, g_state.prevLength > 0, mesh);
        if (FrozenStageIsFinal(StageFacts(stage, record, results)) || stage == kLastStage) return results;
        // This stage's shortlist becomes the previous one.
        for (int j = 0; j < len; ++j) {
            // Saved in shortlist order, not ranked order, so that position j of the next merge
            // finds its own distance.
            PrevShortlist[j] = MeshOrder[j];
            PrevFineDist[j] = FineDist[j];
        }
        g_state.prevLength = len;
        g_state.limit = stage == kCommonPass ? kFirstLimit : (stage == 0 ? kAfterStage0 : kAfterLaterStages);
        stage = stage == kCommonPass ? 0 : stage + 1;
    }
}

int SearchByCategoryList(const _ZOK_CandInf* record, const uint8_t* mesh, const uint8_t* peri) {
    // The staged search reads this global when it excludes the broad list, so it has to be set
    // before the dispatch.
    CurrentCategoryList = ChooseCategoryList(ZOKTateYokoFlag, heightPercent, adjustedAspect, centrePercent, widthPercent);
    if (!CurrentCategoryList) return 0;
    if (IsBroadList(CurrentCategoryList)) return FrozenStagedSearch(record, mesh, peri);
    return FrozenListedSearch(CurrentCategoryList, mesh, peri);
}

}  // namespace reference_search
