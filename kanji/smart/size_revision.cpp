// The line driver of the size revision: the object view of the line's
// boxes, the neighbour choice, the height thresholds with the case and kana
// choices by size (a same-shape letter's case measured against the x-height
// and capital height the line's other letters show), the per-code rules,
// and the write-back into the records.
#include "kanji/smart/size_revision.h"
#include "kanji/smart/latin_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "kanji/common/records/box_index.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/settings.h"
#include "kanji/smart/code_type.h"
#include "kanji/smart/size_split.h"

namespace {
constexpr int kNeighbourScoreBand = 16;   // distance units either side of the first
constexpr int kTrustedScore = 880;        // heights of poorer readings are not collected
constexpr int kSplitTuning = 20;
constexpr double kLatinFallback = 1.32 * 0.5;  // of the tallest height
constexpr double kKanaFallback = 0.9;
constexpr int kKanaBandPercent = 15;        // of a pair's threshold: heights this near it are read by position
constexpr int kSmallKanaDropPercent = 8;    // of the kana height: how far a small kana's centre stands below
constexpr int kNeighboursEachSide = 2;      // large neighbours whose tops give the line's top
constexpr int kCaseMarginPercent = 90;    // D = TL * 90 / 100
constexpr double kDigitZeroAspect = 1.3;  // height / width above: ０
constexpr uint16_t kSmallO = 0x828F, kCapitalO = 0x826E, kDigitZero = 0x824F;
constexpr int kCaseOffset = 33;           // small letter = capital + 33
constexpr uint16_t kUpperFirstCode = 0x8260, kUpperLastCode = 0x8279, kLowerFirstCode = 0x8281;
constexpr uint16_t kDigitTwoCode = 0x8251, kDigitNineCode = 0x8258;
// A capital stands about 1.33 (DejaVu, Noto) to 1.58 (Latin Modern) times
// the x-height; a same-shape letter above 1.16 times it is a capital.
constexpr int kCapOverXHeightPercent = 116;

constexpr uint16_t kSmallKaSmall = 0x8395, kSmallKeSmall = 0x8396;

SizeThresholdValues g_last{0, 0, 0};

// Owns the character list of one call, so that every way out frees it.
struct CharList {
    ZOKChar* head = nullptr;
    ~CharList() { DeleteIListChain(head); }
};

struct KanaPair {
    uint16_t small, large;
    int percent;
};
constexpr KanaPair kKataPairs[] = {
    {0x8340, 0x8341, 75}, {0x8342, 0x8343, 100}, {0x8344, 0x8345, 85}, {0x8346, 0x8347, 80},
    {0x8348, 0x8349, 100}, {0x8395, 0x834A, 102}, {0x8396, 0x8350, 100}, {0x8362, 0x8363, 80},
    {0x8383, 0x8384, 87}, {0x8385, 0x8386, 72}, {0x8387, 0x8388, 80}, {0x838E, 0x838F, 80},
};
constexpr KanaPair kHiraPairs[] = {
    {0x829F, 0x82A0, 78}, {0x82A1, 0x82A2, 63}, {0x82A3, 0x82A4, 80}, {0x82A5, 0x82A6, 95},
    {0x82A7, 0x82A8, 95}, {0x82C1, 0x82C2, 70}, {0x82E1, 0x82E2, 80}, {0x82E3, 0x82E4, 100},
    {0x82E5, 0x82E6, 82}, {0x82EC, 0x82ED, 93},
};

template <size_t N>
const KanaPair* FindPair(const KanaPair (&pairs)[N], uint16_t code) {
    for (const KanaPair& p : pairs)
        if (p.small == code || p.large == code) return &p;
    return nullptr;
}

int Threshold(const std::vector<int>& heights, int tallest, double fallback) {
    if (heights.size() > 2) return SplitThreshold(heights.data(), static_cast<int>(heights.size()), kSplitTuning);
    return static_cast<int>(std::lround(tallest * fallback));
}

// The kana sizes are shares of the full height of the line's kana: the
// large group's height, or 0.9 of the tallest character with too few kana.
// (The midpoint between small and large kana, a share of it taken again,
// lies below most small kana: ァ 17 dots high beside ア 23 met a midpoint of
// 20, its 75 % was 15, and ァ was read ア.)
int KanaHeight(const std::vector<int>& heights, int tallest) {
    if (heights.size() > 2) return UpperGroupMean(heights.data(), static_cast<int>(heights.size()), kSplitTuning);
    return static_cast<int>(std::lround(tallest * kKanaFallback));
}

enum class SizeCase { Small, Capital, Undecided };

// Compares a with b: Small below, Capital above.
SizeCase CaseOf(int64_t a, int64_t b) {
    return a < b ? SizeCase::Small : a > b ? SizeCase::Capital : SizeCase::Undecided;
}

// The case a same-shape letter of height h has by its size, measured
// against the line's own x-height and capital height where its other
// letters show them. The heights of the Latin letters alone (the split
// threshold) cannot tell a word of small letters only, "once", from one
// of capitals, "ONCE": both make one group, and every capital stays.
// With neither reference the split threshold decides.
SizeCase CaseBySize(int h, const LatinLine& ref, int latinThreshold) {
    if (ref.xHeight > 0 && ref.capHeight > ref.xHeight) return CaseOf(2 * h, ref.xHeight + ref.capHeight);
    if (ref.xHeight > 0) return CaseOf(100 * h, int64_t{ref.xHeight} * kCapOverXHeightPercent);
    if (ref.capHeight > 0) return CaseOf(int64_t{h} * kCapOverXHeightPercent, 100 * ref.capHeight);
    return CaseOf(h, latinThreshold * kCaseMarginPercent / 100);
}

void ChooseLatinCase(ZOKChar* c, int latinThreshold, const LatinLine& ref) {
    const uint16_t s = c->SelectedCode();
    const int type = ClassifyCodeType(s, nullptr);
    const SizeCase size = CaseBySize(c->Height(), ref, latinThreshold);
    if (s == kSmallO) {
        if (size != SizeCase::Small && c->Width() != 0)
            c->SelectCode(static_cast<double>(c->Height()) / c->Width() > kDigitZeroAspect ? kDigitZero : kCapitalO);
    } else if (type == 16 && s <= kUpperLastCode) {
        if (size == SizeCase::Small) c->SelectCode(static_cast<uint16_t>(s + kCaseOffset));
    } else if (type == 16) {
        if (size == SizeCase::Capital) c->SelectCode(static_cast<uint16_t>(s - kCaseOffset));
    }
}


// Twice the mean centre height (top + bottom) of the nearest characters of
// the line, up to two on each side, taller than `t` (full-size kana and
// kanji); -1 when there is none.
int LargeNeighbourCentre2(const ZOKChar* c, int t) {
    int sum = 0, n = 0;
    for (const bool forward : {false, true}) {
        int found = 0;
        for (const ZOKChar* q = forward ? c->Next() : c->Prev(); q && !q->IsNewline() && found < kNeighboursEachSide;
             q = forward ? q->Next() : q->Prev()) {
            if (q->IsBlank() || q->Height() <= t) continue;
            sum += 2 * q->Top() + q->Height();
            ++n;
            ++found;
        }
    }
    return n == 0 ? -1 : sum / n;
}

template <size_t N>
void ChooseKanaSize(ZOKChar* c, const KanaPair (&pairs)[N], int threshold) {
    const KanaPair* p = FindPair(pairs, c->SelectedCode());
    if (!p) return;
    const int t = threshold * p->percent / 100;
    const int h = c->Height();
    const int band = t * kKanaBandPercent / 100;
    if (!c->IsHorizontal() || h > t + band || h <= t - band) {
        c->SelectCode(h > t ? p->large : p->small);
        return;
    }
    // A height this near the threshold does not tell: a small kana sits
    // low in the line, its centre below its large neighbours' centres (a
    // large kana that is short by design, つ or ニ, stands centred). The
    // choice stays open to the language pass, which sees the partner only
    // when the record is not settled.
    const int centre2 = LargeNeighbourCentre2(c, t);
    const bool small = centre2 >= 0 ? (2 * c->Top() + h - centre2) * 100 >= 2 * threshold * kSmallKanaDropPercent : h <= t;
    c->SelectCode(small ? p->small : p->large);
    c->ClearMark();
}
}  // namespace

SizeThresholdValues LastSizeThresholds() { return g_last; }

bool ChooseByNeighbours(ZOKChar* first) {
    for (ZOKChar* c = first; c; c = c->Next()) {
        const SizeGroup d = SizeGroupOf(c->FirstCode());
        if (d == SizeGroup::Other) continue;
        // A nominee the look-alike verification selected on shape stands:
        // the voiced twin it chose (べ for a box read ぺ first, its mark
        // found in the image) must not give way to the first nominee of the
        // neighbours' script (ペ); the per-code rules choose the script.
        if (c->SelectedCode() != c->FirstCode()) continue;
        const bool hasE = c->Prev() != nullptr, hasF = c->Next() != nullptr;
        const SizeGroup e = hasE ? SizeGroupOf(c->Prev()->FirstCode()) : SizeGroup::Other;
        const SizeGroup f = hasF ? SizeGroupOf(c->Next()->FirstCode()) : SizeGroup::Other;
        auto matches = [&](SizeGroup g) { return (hasE && g == e ? 1 : 0) + (hasF && g == f ? 1 : 0); };
        int best = matches(d);
        int choice = -1;
        const int firstScore = c->Score(0);
        for (int i = 1; i < kCandidateCount; ++i) {
            const uint16_t code = c->Nominee(i).code;
            if (code == 0) break;
            if (std::abs(static_cast<int>(c->Score(i)) - firstScore) > kNeighbourScoreBand) break;
            const SizeGroup g = SizeGroupOf(code);
            if (g == SizeGroup::Other) break;
            const int o = matches(g);
            if (o > best) {
                best = o;
                choice = i;
            }
        }
        if (choice < 0) continue;
        if (!IsCodeEnabled(c->Nominee(choice).code)) return false;
        c->SetSelectedIndex(choice);
    }
    return true;
}

int SizeThresholds(ZOKChar* first) {
    int tallest = 0;
    for (ZOKChar* c = first; c; c = c->Next()) tallest = std::max(tallest, c->Height());

    std::vector<int> latinHeights, hiraHeights, kataHeights;
    std::vector<ZOKChar*> latinList, hiraList, kataList;
    auto add = [](auto& v, auto x) {
        if (v.size() < static_cast<size_t>(kSizeListMax)) v.push_back(x);
    };
    for (ZOKChar* c = first; c; c = c->Next()) {
        const uint16_t s = c->SelectedCode();
        const int type = ClassifyCodeType(s, nullptr);
        const bool trusted = c->Score(0) < kTrustedScore;
        if (type == 16 || type == -1 || type == -2) {
            if (trusted) add(latinHeights, c->Height());
            if (type == 16) add(latinList, c);
        } else if (type == 5 || type == 7 || type == 8) {
            if (trusted) add(hiraHeights, c->Height());
            if (type == 7 || type == 8) add(hiraList, c);
        } else if (type == 6 || type == 9 || type == 10 || s == kSmallKaSmall || s == kSmallKeSmall) {
            // ヵ and ヶ lie outside the katakana range but are pair members.
            if (trusted) add(kataHeights, c->Height());
            if (type != 6) add(kataList, c);
        }
    }
    g_last.latin = Threshold(latinHeights, tallest, kLatinFallback);
    g_last.hiragana = KanaHeight(hiraHeights, tallest);
    g_last.katakana = KanaHeight(kataHeights, tallest);

    const LatinLine references = MeasureLatinLine(first);
    for (ZOKChar* c : latinList) ChooseLatinCase(c, g_last.latin, references);
    for (ZOKChar* c : kataList) ChooseKanaSize(c, kKataPairs, g_last.katakana);
    for (ZOKChar* c : hiraList) ChooseKanaSize(c, kHiraPairs, g_last.hiragana);
    return g_last.latin;
}

int ReviseCharSize(int first, int last, bool horizontal) {
    try {
        if (ZOKCategoryGroup == 1) return last + 1;
        if (!charBox || first < 0 || first >= ZOKCs_CHAR_MAX) return -1;

        // Gather the line's records along their next indices. An index out
        // of the table, a missing record or an index that does not grow
        // would read past the line: give up with nothing changed.
        std::vector<_ZOK_CandInf*> records;
        for (intptr_t i = first; i < last;) {
            if (i < 0 || i >= ZOKCs_CHAR_MAX || !charBox[i]) return -1;
            _ZOK_CandInf* r = charBox[i];
            records.push_back(r);
            const intptr_t next = GetBoxNextIndex(r);
            if (next < last && next <= i) return -1;
            i = next;
        }
        if (records.empty()) return last + 1;

        CharList list;
        ZOKChar* tail = nullptr;
        std::vector<ZOKChar*> chars;
        chars.reserve(records.size());
        for (_ZOK_CandInf* r : records) {
            ZOKChar* c = horizontal ? static_cast<ZOKChar*>(new (std::nothrow) ZOKCharH(*r))
                                    : static_cast<ZOKChar*>(new (std::nothrow) ZOKCharV(*r));
            if (!c || !c->Rect()) {  // short of memory: the line stays unrevised
                delete c;
                return last + 1;
            }
            if (tail) tail->SetNext(c); else list.head = c;
            tail = c;
            chars.push_back(c);
        }

        if (!ChooseByNeighbours(list.head)) return -1;
        const int latinThreshold = SizeThresholds(list.head);
        ReviseCharCodes(list.head, latinThreshold);

        // The candidates may have moved: their extra values no longer belong
        // to them and are written as 0.
        for (size_t k = 0; k < records.size(); ++k) {
            for (ZOK_NOMINEE& n : records[k]->nominee) n.extra = 0;
            chars[k]->FillCandInf(records[k]);
        }
        return last + 1;
    } catch (...) {  // short of memory mid-way: nothing was written back
        return last + 1;
    }
}
