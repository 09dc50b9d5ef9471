// Voicing marks and katakana variants. A mark joins only a kana of the
// k, s, t and h rows: the voiced mark adds 1 to its code, the semi-voiced
// mark 2 for the h row (1 for the other rows). The katakana variants come
// from the romanisation table (voiced consonants b d g z, semi-voiced p) and
// the Japanese code page's voicing offsets, so a katakana first candidate
// ends with its semi-voiced, voiced and base forms after it.
#include "kanji/japanese/voicing_join.h"

#include <algorithm>
#include <iterator>

#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/codes/code_page.h"
#include "kanji/common/codes/kana_roman_table.h"

namespace {
constexpr uint16_t kVoicedMarks[] = {0x814A, 0x8168};                                   // ゛ ”
constexpr uint16_t kSemiVoicedMarks[] = {0x814B, 0x814E, 0x814F, 0x8165, 0x8167, 0x818B};  // ゜ ¨ ＾ ‘ “ °
constexpr uint16_t kSmallTsuKatakana = 0x8362;  // ッ
constexpr int kVariantPercent = 102;
constexpr int kVariantPosition = 1;
constexpr int kMarkGapShare = 4;  // a mark starts within a quarter of the kana's width past its edge

template <size_t N>
bool In(const uint16_t (&table)[N], uint16_t c) {
    return std::find(std::begin(table), std::end(table), c) != std::end(table);
}
const CJapanese* Japanese() {
    static const CJapanese* japanese = dynamic_cast<const CJapanese*>(GetCodePageObject(kCodePageJapanese));
    return japanese;
}
// The kana of the k, s, t and h rows (voiced offset 1; u with its offset
// of 79 takes no mark).
bool IsJoinableKana(uint16_t c) { return GetVoicedOffset(c) == 1; }
bool IsHRow(uint16_t c) {
    const CJapanese* japanese = Japanese();
    return japanese && japanese->SemiVoicedClass(c) != 0;
}
// A mark cut off its kana stands at the kana's top right, inside its box or
// just past its edge; one a blank further on ("は \"WARN\"") is a quote.
bool MarkBesideKana(const _ZOK_CandInf* kana, const _ZOK_CandInf* mark) {
    const ZOK_RECT& k = kana->rect;
    if (k.width <= 0) return true;  // no box to measure by
    return mark->rect.x <= k.x + k.width + k.width / kMarkGapShare;
}
void AppendAlternative(_ZOK_CandInf* owner, _ZOK_CandInf* record) {
    _ZOK_CandInf** slot = &owner->alt;
    while (*slot) slot = &(*slot)->alt;
    *slot = record;
}
}  // namespace

void AddKatakanaVariants(_ZOK_CandInf* record) {
    if (!record) return;
    const uint16_t k = record->nominee[0].code;
    if (k < kKatakanaFirst || k > kKatakanaLast) return;
    const char consonant = KanaRomanKatakanaView(k)[0];
    uint16_t base = k;
    if (consonant == 'b' || consonant == 'd' || consonant == 'g' || consonant == 'z') base = k - 1;
    else if (consonant == 'p') base = k - 2;
    else if (k == kSmallTsuKatakana) base = k + 1;
    // The raised distance is held at the largest distance instead of wrapping.
    const auto d = static_cast<uint16_t>(std::min<int>(record->nominee[0].score * kVariantPercent / 100, 0xFFFF));
    const int16_t e = record->nominee[0].extra;
    InsertCandidateAt(kVariantPosition, record, base, d, e);
    if (const int offset = GetVoicedOffset(base); offset != 0)
        InsertCandidateAt(kVariantPosition, record, static_cast<uint16_t>(base + offset), d, e);
    const CJapanese* japanese = Japanese();
    if (japanese && japanese->SemiVoicedClass(base) != 0)
        InsertCandidateAt(kVariantPosition, record, static_cast<uint16_t>(base + 2), d, e);
}

void JoinVoicingMarks(_ZOK_CandInf* chain, bool horizontal) {
    if (!chain) return;
    _ZOK_CandInf* l = chain;
    for (_ZOK_CandInf* r = l->next; r; r = l->next) {
        const uint16_t mark = r->nominee[0].code;
        const uint16_t kana = l->nominee[0].code;
        const bool voiced = In(kVoicedMarks, mark);
        const bool semiVoiced = In(kSemiVoicedMarks, mark);
        if (horizontal && (voiced || semiVoiced) && IsJoinableKana(kana) && MarkBesideKana(l, r)) {
            const auto joined = static_cast<uint16_t>(kana + (semiVoiced && IsHRow(kana) ? 2 : 1));
            l->nominee[0].code = joined;
            // The kana's own variants may already hold the joined code
            // further down; it must not stand twice in the list.
            for (int i = 1; i < kCandidateCount && l->nominee[i].code != 0; ++i) {
                if (l->nominee[i].code == joined) {
                    DeleteCandidateAt(l, i);
                    break;
                }
            }
            l->next = r->next;
            // The mark leaves the chain; its link into the chain is cut so
            // no walker of the alternatives reaches the chain through it.
            r->next = nullptr;
            AppendAlternative(l, r);
            r = l;
        }
        AddKatakanaVariants(r);
        l = r;
    }
}
