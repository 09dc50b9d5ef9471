// ClassifyChar: size ratios of the box, the search, the ten results, then
// penalties, bonuses, the settled mark, the confidence and the close call.
//
// The search: the digit mode (class 0x1000) or the digit-and-Latin mode
// (class 0x1800); otherwise the full mode (group bit 0x400: every enabled
// category outside the exclusion list compared by mesh and eigen distance)
// or the size-bucket search (the listed or the staged shortlist search).
// Without the built-in tables (no jocrtab.dic beside the dictionaries)
// every setting is served by the full comparison over the enabled
// categories, which the class setting has already restricted.
#include <algorithm>
#include <cmath>

#include "kanji/common/setup/category_services.h"
#include "kanji/char/classifier/classifier.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/classifier/distances.h"
#include "kanji/char/classifier/full_mode_exclusions.h"
#include "kanji/char/entry/recog_box.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/dict/builtin_tables.h"
#include "kanji/char/classifier/shortlist_search.h"
#include "kanji/char/userdict/user_dict.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/debug_log.h"

int16_t aspectPercent = 0;
int16_t adjustedAspect = 0;
int16_t heightPercent = 0;
int16_t widthPercent = 0;
int16_t centrePercent = 0;
const uint16_t* CurrentCategoryList = nullptr;
uint16_t meshBestCode = 0;
uint16_t periBestCode = 0;

namespace {
constexpr uint16_t kWidthBits = 0x6000;
constexpr uint16_t kWideMark = 0x4000;
constexpr uint16_t kNarrowMark = 0x6000;
constexpr uint16_t kDigitsOnlyClass = 0x1000;
constexpr uint16_t kDigitLatinClass = 0x1800;

inline int16_t RoundPercent(float x) { return static_cast<int16_t>(std::trunc(x + 0.5f)); }

// Writes up to ten results into the record; the code after the last is 0.
void StoreTopCands(_ZOK_CandInf* record, int count) {
    const int n = std::min(count, kCandidateCount);
    for (int i = 0; i < n; ++i) {
        record->nominee[i].code = TopCodes[i];
        record->nominee[i].score = TopDists[i];
    }
    if (n < kCandidateCount) {
        record->nominee[n].code = 0;
        record->nominee[n].score = 0;
    }
}

// A registered user pattern close to the box takes first place, settled,
// with the user-dictionary distance.
void PreferUserPattern(_ZOK_CandInf* record, const uint8_t* mesh) {
    constexpr uint16_t kUserHitDistance = 10;
    uint16_t hit = 0;
    if (!JcUD_Match(mesh, &hit) || !udict::AcceptUserDictHit(hit, record->nominee[0].code)) return;
    MoveCodeToFirst(record, hit);
    record->flags |= kFlagSettled;
    record->nominee[0].score = kUserHitDistance;
}
}  // namespace

SizeRatios ComputeSizeRatios(int width, int height, int lineSize, int centreOffset, uint16_t flags, int vertical) {
    SizeRatios r{};
    const float W = static_cast<float>(width > 0 ? width : 1);
    const float H = static_cast<float>(height);
    const float L = static_cast<float>(lineSize > 0 ? lineSize : 1);
    r.aspect = RoundPercent(100.0f * H / W);
    r.adjusted = r.aspect;
    if ((flags & kWidthBits) == kWideMark) r.adjusted = static_cast<int16_t>(r.aspect * 2);
    if ((flags & kWidthBits) == kNarrowMark) r.adjusted = static_cast<int16_t>(r.aspect / 2);
    r.height = RoundPercent(100.0f * H / L);
    r.width = RoundPercent(100.0f * W / L);
    const float x = vertical == 1 ? W : H;
    const float offset = static_cast<float>(centreOffset) - x / 2.0f;
    r.centre = offset > 0.0f ? RoundPercent(100.0f * offset / L) : 0;
    return r;
}

void PublishSizeRatios(int lineSize, int centreOffset, uint16_t flags) {
    const SizeRatios r =
        ComputeSizeRatios(RecogBox.width, RecogBox.height, lineSize, centreOffset, flags, ZOKTateYokoFlag);
    aspectPercent = r.aspect;
    adjustedAspect = r.adjusted;
    heightPercent = r.height;
    widthPercent = r.width;
    centrePercent = r.centre;
}

int ClassifyFullMode(const uint8_t* mesh) {
    if (!CategoryTable || !MeanTable || !CandCategories || !FineDist || !TopCodes || !TopDists || !FineOrder)
        return 0;
    // The vertical-form records at the end are reached only through the
    // live bracket and dash slots: walking into them would offer the other
    // direction's forms under the same codes.
    const int walkEnd = std::min(kMaxCategories, std::max(0, CategoryCount - jocrdic::kVerticalForms));
    // Only the ten best are kept: each new distance is inserted into the
    // ranked list, after every entry with the same distance (categories are
    // walked in order, so ties keep category order, as a stable sort would).
    int kept = 0;
    int16_t diff[jocrdic::kMeshCells];
    for (int i = 0; i < walkEnd && CategoryTable[i] && CategoryTable[i][0] < kWalkEndCode; ++i) {
        if (!CategoryEnable || !CategoryEnable[i] || !MeanTable[i]) continue;
        const CategoryRecord& cat = *CategoryAt(i);
        if (IsSkippedByFullSearch(i, cat.code)) continue;
        const int32_t d = MeshDistance(mesh, *MeanTable[i], diff);
        const int32_t e = AdjustDistanceByCode(cat.code, EigenDistanceRaw(cat, *MeanTable[i], d, diff), mesh,
                                               aspectPercent);
        const uint16_t dist = LimitDistance(e);
        if (kept == kCandidateCount && dist >= FineDist[kept - 1]) continue;
        int at = kept < kCandidateCount ? kept++ : kCandidateCount - 1;
        for (; at > 0 && FineDist[at - 1] > dist; --at) {
            FineDist[at] = FineDist[at - 1];
            CandCategories[at] = CandCategories[at - 1];
        }
        FineDist[at] = dist;
        CandCategories[at] = static_cast<uint16_t>(i);
    }
    for (int k = 0; k < kept; ++k) {
        FineOrder[k] = static_cast<uint16_t>(k);
        TopCodes[k] = CategoryTable[CandCategories[k]][0];
        TopDists[k] = FineDist[k];
    }
    return kept;
}

void ClassifyChar(_ZOK_CandInf* record, int lineSize, int centreOffset, int* confidence, int* second) {
    if (!record) return;
    PublishSizeRatios(lineSize, centreOffset, record->flags);

    static const uint8_t kNoMesh[jocrdic::kMeshCells] = {};
    static const uint8_t kNoPeri[jocrdic::kPeriBytes] = {};
    const uint8_t* mesh = MeshBuffer ? MeshBuffer : kNoMesh;
    const uint8_t* peri = PeriBuffer ? PeriBuffer : kNoPeri;
    const bool tables = BuiltinTablesLoaded();
    const uint16_t charClass = static_cast<uint16_t>(ZOKCharClass);
    if (tables && (charClass == kDigitsOnlyClass || charClass == kDigitLatinClass)) {
        const int count = charClass == kDigitsOnlyClass ? ClassifyDigitMode(mesh) : ClassifyDigitLatinMode(mesh);
        StoreTopCands(record, count);
        if (second) *second = 0;
        record->flags |= kFlagSettled;
    } else {
        int count = 0;
        if (!tables || (ZOKCategoryGroup & kCategoryGroupAll)) {
            CurrentCategoryList = tables ? VerticalLists[jocrtab::kBroadBucket] : nullptr;
            count = ClassifyFullMode(mesh);
        } else {
            count = SearchByCategoryList(record, mesh, peri);
        }
        StoreTopCands(record, count);
        if (second) *second = 0;
        PenaliseUnlikely(record, mesh, aspectPercent, adjustedAspect, ZOKTateYokoFlag);
        FavourPunctuation(record, adjustedAspect);
        MarkSettled(record);
    }
    if (confidence) *confidence = Confidence(record->nominee[0].score, record->nominee[1].score);
    PreferUserPattern(record, mesh);
    MarkCloseCall(record);
}

ZOK_API void ZOK2SetSpeedMode(int mode) {
    try {
        ZOK_LOG("char/zokrcg", "ZOK2SetSpeedMode %d (ignored)\n", mode);
    } catch (...) {
    }
}
