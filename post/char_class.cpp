// Character classes of Shift-JIS codes, the number of candidates of a
// character that take part in the lattice, and the per-call work areas.
#include "post/lang_state.h"

#include "platform/basis/process/memory.h"

namespace post {

// The working state of one language-processor call lives here, with the two judgements the other
// code makes about a character. s_work owns the four blocks, and the rest of the code reaches them
// through g_work, which is null unless AllocLangWork has succeeded and FreeLangWork has not yet
// run. CharClassOf sorts a code by its value alone, while CountUsedCandidates also depends on the
// limit flag.
int g_limitUsedFlag = 0;
Segment g_segment;
LangWork* g_work = nullptr;

namespace {
LangWork s_work;
}

void FreeLangWork() {
    ZOK2MemFree(s_work.lattice);
    ZOK2MemFree(s_work.ranges);
    ZOK2MemFree(s_work.store);
    ZOK2MemFree(s_work.paths);
    // Clearing the pointers keeps a second call, such as the one AllocLangWork opens with, from
    // freeing a block twice.
    s_work = LangWork{};
    g_work = nullptr;
}

int AllocLangWork() {
    FreeLangWork();
    s_work.lattice = static_cast<LatticeEntry*>(ZOK2MemCalloc(kLatticeMax, sizeof(LatticeEntry)));
    // Each block is requested only if the one before it was obtained, so the test of paths alone
    // covers all four.
    s_work.ranges = s_work.lattice ? static_cast<PositionRange*>(ZOK2MemCalloc(kSegmentMax, sizeof(PositionRange))) : nullptr;
    s_work.store = s_work.ranges ? static_cast<uint16_t*>(ZOK2MemCalloc(kStoreCells, sizeof(uint16_t))) : nullptr;
    s_work.paths = s_work.store ? static_cast<LatticePath*>(ZOK2MemCalloc(kPathSlots, sizeof(LatticePath))) : nullptr;
    if (!s_work.paths) {
        FreeLangWork();
        return 1;
    }
    g_work = &s_work;
    return 0;
}

int CharClassOf(uint16_t code) {
    // Single codes first, then the ranges, in this order.
    switch (code) {
        case 0x8141: case 0x8143: return kClassComma;
        case 0x8140: return kClassSpace;
        // This code lies inside the hiragana range below, as 0x8396 does in the katakana range, so
        // both must be caught before the ranges.
        case kCodeWo: return kClassWo;
        case 0x8158: return kClassKanji;  // 々
        case 0x8142: return kClassStop;
        case 0x815B: return kClassLongVowel;
        case 0x8396: return kClassKanji;  // ヶ
        default: break;
    }
    if (code >= 0x889F && code <= 0xFCFF) return kClassKanji;
    if (code >= 0x829F && code <= 0x82F1) return kClassHiragana;
    if (code >= 0x8340 && code <= 0x8396) return kClassKatakana;
    if (code >= 0x824F && code <= 0x8258) return kClassDigit;
    if (code >= 0x8260 && code <= 0x8279) return kClassUpper;
    if (code >= 0x8281 && code <= 0x829A) return kClassLower;
    if (code == kLineEndCode) return kClassNewline;
    if (code == 0x8155) return kClassKanji;  // ゞ
    return kClassOther;
}

int CountUsedCandidates(const _ZOK_CandInf* record) {
    constexpr int kLimitedThreshold = 865;  // distance cap while the limit flag is set
    if (!record) return 1;
    if ((record->flags & kFlagSettled) || record->nominee[0].code == kCodeWo) return 1;
    // Scores are distances, so lower is better: a best score of 500 admits candidates up to 550,
    // and 800 gives 880, or 865 under the limit flag.
    int threshold = record->nominee[0].score * 110 / 100;
    if (g_limitUsedFlag && threshold > kLimitedThreshold) threshold = kLimitedThreshold;
    for (int rank = 1; rank < kCandidateCount; ++rank) {
        const ZOK_NOMINEE& n = record->nominee[rank];
        if (n.code == 0 || n.score > threshold) return rank;
    }
    return kCandidateCount;
}

}  // namespace post
