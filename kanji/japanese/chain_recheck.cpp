// The re-check walk: for each non-space record of a line (a line end
// recomputes the band), a qualifying record is read by the printed-character
// chain recognizer with its enabled class set to the record's chain class;
// a sure result rewrites the candidates, scaling the chain distances onto
// the record's old first distance. The rewrite uses a 64-bit intermediate
// and clamps to the 16-bit distance range, so large chain distances never
// wrap ahead of the first candidate. A result whose first distance is 0 or
// less cannot be scaled and is not used, nor is one that only adds or drops
// the voicing mark of the old code: the directional feature of a 7 x 7 grid
// hardly sees the mark, which the look-alike checks and the voicing join
// have judged on the box itself.
#include "kanji/japanese/chain_recheck.h"

#include <algorithm>
#include <iterator>

#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/codes/code_page.h"
#include "kanji/common/codes/kana_roman_table.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/engine_const.h"

namespace {

constexpr uint16_t kNeverRechecked = 0x88EA;
constexpr uint16_t kFirstKanji = 0x889F;
constexpr uint16_t kSmallKa = 0x8395, kKatakanaKa = 0x834A;
constexpr uint16_t kSmallKe = 0x8396, kKatakanaKe = 0x8350;
constexpr int kMaxDistance = 0xFFFF;
constexpr int kVoicedStep = 1;    // a voiced kana follows its unvoiced one
constexpr int kVoicedUStep = 79;  // ヴ after ウ
// は ひ ふ へ ほ and ハ ヒ フ ヘ ホ: their semi-voiced forms are two codes on.
constexpr uint16_t kHaRow[] = {0x82CD, 0x82D0, 0x82D3, 0x82D6, 0x82D9, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A};

struct Band {
    int farEdge = 0;
    int nearEdge = 0;
};

Band BandOf(const _ZOK_CandInf* first, int vertical) {
    Band b;
    LineBand(first, &b.farEdge, &b.nearEdge, vertical);
    return b;
}

bool IsHaRow(uint16_t c) { return std::find(std::begin(kHaRow), std::end(kHaRow), c) != std::end(kHaRow); }

bool IsHira(uint16_t c) { return c >= kHiraganaFirst && c <= kHiraganaLast; }
bool IsKata(uint16_t c) { return c >= kKatakanaFirst && c <= kKatakanaLast; }

ChainDicRecog* FontRecognizer() {
    try {
        return GetFontChainDicRecog();
    } catch (const ChainDicError&) {
        return nullptr;
    }
}

}  // namespace

int LineBand(const _ZOK_CandInf* first, int* farEdge, int* nearEdge, int vertical) {
    if (farEdge) *farEdge = 0;
    if (nearEdge) *nearEdge = 0;
    auto across = [vertical](const _ZOK_CandInf* r) { return vertical ? r->rect.width : r->rect.height; };
    auto along = [vertical](const _ZOK_CandInf* r) { return vertical ? r->rect.height : r->rect.width; };
    auto start = [vertical](const _ZOK_CandInf* r) { return vertical ? r->rect.x : r->rect.y; };
    auto lineRecords = [first](auto&& visit) {
        for (const _ZOK_CandInf* r = first; r && r->nominee[0].code != kLineEndCode; r = r->next) visit(r);
    };

    long long sum = 0;
    int count = 0;
    lineRecords([&](const _ZOK_CandInf* r) {
        if (r->rect.width > kBandMinSide && r->rect.height > kBandMinSide) sum += across(r), ++count;
    });
    if (count == 0) return kBandNoCharacter;
    const long long b = sum / count;

    long long farSum = 0, nearSum = 0;
    int farCount = 0, nearCount = 0;
    lineRecords([&](const _ZOK_CandInf* r) {
        const int h = across(r);
        if (along(r) <= kBandMinSide || 2LL * h <= b) return;
        farSum += start(r) + h, ++farCount;
        const bool full = vertical ? 3LL * h >= 2 * b : 10LL * h >= 8 * b;
        if (full) nearSum += start(r), ++nearCount;
    });
    if (nearCount == 0) return kBandNoWideCharacter;
    if (farEdge) *farEdge = static_cast<int>(farSum / farCount);
    if (nearEdge) *nearEdge = static_cast<int>(nearSum / nearCount);
    return 0;
}

int IsSmallKana(uint16_t code) {
    if (!IsHira(code) && !IsKata(code)) return 0;
    const char* entry = KanaRomanDirect(code);
    return entry && (entry[2] == kMarkSmall || entry[2] == kMarkSmallTsu) ? 1 : 0;
}

int IsSmallFormOf(uint16_t h, uint16_t c) {
    if (h == kSmallKa) return c == kKatakanaKa ? 1 : 0;
    if (h == kSmallKe) return c == kKatakanaKe ? 1 : 0;
    return IsSmallKana(h) && h + 1 == c ? 1 : 0;
}

int IsRecheckCandidate(const _ZOK_CandInf* r, uint32_t* chainClass) {
    if (!r) return 0;
    const int d1 = r->nominee[0].score;
    const uint16_t c = r->nominee[0].code;
    const bool settled = (r->flags & kFlagSettled) != 0;
    if (!(d1 >= kRecheckSettledDistance || !settled) || d1 < kRecheckMinDistance) return 0;
    if (r->marks & kItalicReadMark) return 0;
    const bool kanji = c >= kFirstKanji;
    if (!kanji && !IsHira(c) && !IsKata(c)) return 0;
    if (IsSmallKana(c) || (settled && !kanji) || c == kNeverRechecked) return 0;
    if (r->rect.width <= kRecheckMinSide || r->rect.height <= kRecheckMinSide) return 0;
    const uint32_t cls = kanji ? kChainClassKanji : IsHira(c) ? kChainClassHiragana : kChainClassKatakana;
    const uint16_t engineBit = kanji ? kClassKanji : IsHira(c) ? kClassHiragana : kClassKatakana;
    const uint16_t classes = static_cast<uint16_t>(ZOKCharClass);
    if ((classes & kClassUserDefined) && !(classes & engineBit)) return 0;
    if (chainClass) *chainClass = cls;
    return 1;
}

uint16_t UnvoicedKanaOf(uint16_t code) {
    if (code >= 1 && GetVoicedOffset(static_cast<uint16_t>(code - 1)) == kVoicedStep) return code - 1;
    if (code >= 2 && IsHaRow(static_cast<uint16_t>(code - 2))) return code - 2;
    if (code >= kVoicedUStep && GetVoicedOffset(static_cast<uint16_t>(code - kVoicedUStep)) == kVoicedUStep)
        return code - kVoicedUStep;
    return code;
}

int DiffersByAVoicingMark(uint16_t h, uint16_t c) {
    const uint16_t base = UnvoicedKanaOf(h);
    if (h == c || base != UnvoicedKanaOf(c)) return 0;
    return (h == base) != (c == base) ? 1 : 0;
}

int IsUsableChainResult(const _ZOK_CandInf* result, uint16_t oldCode) {
    if (!result) return 0;
    const uint16_t h = result->nominee[0].code;
    const int w1 = result->nominee[0].score;
    if (h == 0 || w1 <= 0 || result->nominee[1].score - w1 < kRecheckSureGap) return 0;
    if (DiffersByAVoicingMark(h, oldCode)) return 0;
    return IsSmallFormOf(h, oldCode) ? 0 : 1;
}

void RewriteByChainResult(_ZOK_CandInf* r, const _ZOK_CandInf* result) {
    if (!r || !result) return;
    const long long w1 = result->nominee[0].score;
    if (w1 <= 0) return;
    const long long o = r->nominee[0].score;
    for (int i = 0; i < kCandidateCount; ++i) {
        const long long scaled = (result->nominee[i].score - w1) * o / w1 + o;
        r->nominee[i].score = static_cast<uint16_t>(std::clamp<long long>(scaled, 0, kMaxDistance));
        r->nominee[i].code = result->nominee[i].code;
    }
    const int w2 = result->nominee[1].score;
    if (w2 == 0 || w2 - w1 > kRecheckSettleGap) r->flags = static_cast<uint16_t>(r->flags | kFlagSettled);
}

void RecheckWithChainDic(_ZOK_CandInf* chain, const ZOK_IMAGE* image, int vertical) {
    if (!g_pConst || g_pConst->chainRecheck == 0 || !chain) return;
    Band band = BandOf(chain, vertical);
    ChainDicRecog* recog = image ? FontRecognizer() : nullptr;
    // The instance's enabled class and shortlist size come back on every way
    // out.
    struct ClassGuard {
        ChainDicRecog* recog;
        uint32_t saved;
        int savedTopList;
        ~ClassGuard() {
            if (!recog) return;
            recog->Dic().SetEnableClass(saved);
            recog->Dic().SetTopListSize(savedTopList);
        }
    } guard{recog, recog ? recog->Dic().EnabledClass() : 0, recog ? recog->Dic().TopListSize() : 0};
    if (recog) recog->Dic().SetTopListSize(std::min(guard.savedTopList, kRecheckShortlist));

    for (_ZOK_CandInf* r = SkipSpaceChars(chain); r && recog; r = NextNonSpaceChar(r)) {
        if (r->nominee[0].code == kLineEndCode) {
            band = BandOf(r->next, vertical);
            continue;
        }
        uint32_t chainClass = 0;
        if (!IsRecheckCandidate(r, &chainClass)) continue;
        recog->Dic().SetEnableClass(chainClass);
        _ZOK_CandInf result{};
        result.rect = r->rect;
        const int lineSize = band.farEdge - band.nearEdge;
        const int offset = band.farEdge - (vertical ? r->rect.x : r->rect.y);
        if (RecogFont(&result, image, lineSize, offset, vertical) != 0) continue;
        if (IsUsableChainResult(&result, r->nominee[0].code)) RewriteByChainResult(r, &result);
    }
    if (recog) {
        recog->Dic().SetEnableClass(guard.saved);
        recog->Dic().SetTopListSize(guard.savedTopList);
    }
    guard.recog = nullptr;
    ChainCorrections(chain, vertical);
    ChainCorrections(chain, vertical);
}
