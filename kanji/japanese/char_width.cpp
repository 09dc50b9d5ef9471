// Width classes of horizontal characters. The chain's character size is the
// rounded mean height of its ordinary characters (tall outliers left out),
// its gap the mean of the small gaps between neighbours. A character's pitch
// is its width plus twice its smaller gap, the gap shrunk next to narrow
// neighbours that are no punctuation or bracket; pitch and width against the
// size give half, full or wide. Runs of Latin letters and digits, the
// brackets of the chain and kana runs then take their majority class; each
// Latin word then takes one class from its letters' pitch against the
// line's em (latin_word_width.h), which no later pass changes.
#include "kanji/japanese/char_width.h"
#include "kanji/common/codes/kanji_codes.h"
#include "kanji/japanese/latin_word_width.h"

#include <algorithm>

namespace {
constexpr int kSmallestCountedHeight = 9;   // dots; lower boxes do not set the size
constexpr int kDefaultCharSize = 10;        // dots, when nothing counts
constexpr int kTallOutlierPercent = 130;
constexpr int kFullLimitPercent = 75;
constexpr int kLoneSizePercent = 120;       // full limit base without a gap
constexpr int kWidePercent = 150;
constexpr int kNarrowPercent = 75;
constexpr uint16_t kLongVowel = 0x815B;  // ー
constexpr uint16_t kCloseQuote = 0x8166, kCloseDoubleQuote = 0x8168;  // ’ ”, the engine's ' and "

uint16_t CodeOf(const _ZOK_CandInf* r) { return r->nominee[0].code; }
bool IsBlank(uint16_t c) { return c == kLineEndCode || c == kSpaceCode; }
bool IsPunct(uint16_t c) { return c >= 0x8141 && c <= 0x8144; }
bool IsBracket(uint16_t c) { return c >= 0x8165 && c <= 0x817A; }
bool IsPunctOrBracket(uint16_t c) { return IsPunct(c) || IsBracket(c); }
bool IsLatinRunMember(uint16_t c) {
    return c == 0x8144 || c == 0x8146 || c == 0x815E || (c >= 0x824F && c <= 0x8258) ||
           (c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A);
}
bool IsHiragana(uint16_t c) { return c >= 0x829F && c <= 0x82F1; }
bool IsKatakana(uint16_t c) { return c >= 0x8340 && c <= 0x8396; }
int RightGap(const _ZOK_CandInf* left, const _ZOK_CandInf* right) {
    return right->rect.x - left->rect.x - left->rect.width;
}
void SetWidth(_ZOK_CandInf* r, uint16_t cls) {
    r->flags = static_cast<uint16_t>((r->flags & ~kFlagWidthMask) | cls);
}
uint16_t WidthOf(const _ZOK_CandInf* r) { return r->flags & kFlagWidthMask; }

// Sets every member's class to the majority of half and full (ties half).
template <typename Member>
void UnifyMembers(_ZOK_CandInf* from, const _ZOK_CandInf* to, Member member, bool tieHalf) {
    int half = 0, full = 0;
    for (_ZOK_CandInf* r = from; r; r = r->next) {
        if (member(CodeOf(r))) {
            if (WidthOf(r) == kWidthHalf) ++half;
            if (WidthOf(r) == kWidthFull) ++full;
        }
        if (r == to) break;
    }
    const uint16_t cls = (tieHalf ? full > half : full >= half) ? kWidthFull : kWidthHalf;
    for (_ZOK_CandInf* r = from; r; r = r->next) {
        if (member(CodeOf(r))) SetWidth(r, cls);
        if (r == to) break;
    }
}
}  // namespace

int LineCharSize(const _ZOK_CandInf* chain) {
    long sum = 0;
    int n = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        if (IsBlank(CodeOf(r)) || r->rect.height <= kSmallestCountedHeight) continue;
        sum += r->rect.height;
        ++n;
    }
    if (n == 0) return kDefaultCharSize;
    const int m = static_cast<int>((sum + n / 2) / n);
    sum = 0;
    n = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        if (IsBlank(CodeOf(r)) || r->rect.height <= kSmallestCountedHeight) continue;
        const int h = r->rect.height;
        if (h > m && h < m * kTallOutlierPercent / 100) {
            sum += h;
            ++n;
        }
    }
    return n == 0 ? m : static_cast<int>((sum + n / 2) / n);
}

int MeanCharGap(const _ZOK_CandInf* chain, int limit) {
    long sum = 0;
    int n = 0;
    const _ZOK_CandInf* q = nullptr;  // predecessor in the line
    const _ZOK_CandInf* r = nullptr;  // character under work
    auto count = [&](int gap) {
        if (gap < limit) {
            sum += gap;
            ++n;
        }
    };
    for (const _ZOK_CandInf* s = chain;; s = s->next) {
        const uint16_t code = s ? CodeOf(s) : kLineEndCode;
        if (s && code == kSpaceCode) continue;
        if (code == kLineEndCode) {
            // The last character of the line has only the gap before it.
            if (r && q) count(RightGap(q, r));
            q = r = nullptr;
            if (!s) break;
            continue;
        }
        if (r) count(q ? std::min(RightGap(q, r), RightGap(r, s)) : RightGap(r, s));
        q = r;
        r = s;
    }
    return n == 0 ? -1 : static_cast<int>((sum + n / 2) / n);
}

int EstimatePitch(int size, int gap, int meanGap, int neighbourWidth, int width, uint16_t neighbourCode) {
    if (gap > meanGap && neighbourWidth < size / 2 && !IsPunctOrBracket(neighbourCode))
        gap = std::max(meanGap, gap - (size / 2 - neighbourWidth) / 2);
    return width + 2 * gap;
}

void UnifyAlnumRuns(_ZOK_CandInf* chain) {
    auto endsRun = [](uint16_t c) {
        return c >= kFirstKanjiCode || IsHiragana(c) || (c >= 0x8340 && c <= 0x8394) || c == kLongVowel;
    };
    _ZOK_CandInf* r = chain;
    while (r) {
        if (!IsLatinRunMember(CodeOf(r))) {
            r = r->next;
            continue;
        }
        _ZOK_CandInf* first = r;
        _ZOK_CandInf* last = r;
        int records = 1;
        for (r = r->next; r && !endsRun(CodeOf(r)); r = r->next) {
            if (CodeOf(r) <= kSpaceCode) continue;  // passed over, never the run's end
            last = r;
            ++records;
        }
        if (records >= 2) UnifyMembers(first, last, IsLatinRunMember, true);
    }
}

void UnifyBracketWidths(_ZOK_CandInf* chain) {
    int half = 0, full = 0;
    for (_ZOK_CandInf* r = chain; r; r = r->next) {
        if (!IsBracket(CodeOf(r))) continue;
        if (WidthOf(r) == kWidthHalf) ++half;
        if (WidthOf(r) == kWidthFull) ++full;
    }
    if (half == 0 && full == 0) return;
    const uint16_t cls = full < half ? kWidthHalf : kWidthFull;
    for (_ZOK_CandInf* r = chain; r; r = r->next)
        if (IsBracket(CodeOf(r))) SetWidth(r, cls);
}

void HalveQuotesOfLatinRuns(_ZOK_CandInf* chain) {
    auto alnum = [](uint16_t c) { return (c >= 0x824F && c <= 0x8258) || (c >= 0x8260 && c <= 0x8279) ||
                                         (c >= 0x8281 && c <= 0x829A); };
    const _ZOK_CandInf* before = nullptr;  // the last character of the line so far
    for (_ZOK_CandInf* r = chain; r; r = r->next) {
        const uint16_t code = CodeOf(r);
        if (code == kLineEndCode) {
            before = nullptr;
            continue;
        }
        if (code == kSpaceCode) continue;
        if (code == kCloseQuote || code == kCloseDoubleQuote) {
            const _ZOK_CandInf* after = r->next;
            while (after && CodeOf(after) == kSpaceCode) after = after->next;
            const bool latinBefore = before && alnum(CodeOf(before));
            const bool latinAfter = after && CodeOf(after) != kLineEndCode && alnum(CodeOf(after));
            if (latinBefore || latinAfter) SetWidth(r, kWidthHalf);
        }
        before = r;
    }
}

void UnifyKanaRuns(_ZOK_CandInf* chain) {
    auto member = [](uint16_t c) { return (c >= 0x829F && c <= 0x8396) || c == kLongVowel; };
    auto katakanaOrBar = [](uint16_t c) { return IsKatakana(c) || c == kLongVowel; };
    _ZOK_CandInf* r = chain;
    while (r) {
        if (!member(CodeOf(r))) {
            r = r->next;
            continue;
        }
        _ZOK_CandInf* first = r;
        _ZOK_CandInf* last = r;
        int records = 1;
        for (r = r->next; r && (member(CodeOf(r)) || CodeOf(r) < 0x8141); r = r->next) {
            if (!member(CodeOf(r))) continue;
            last = r;
            ++records;
        }
        if (records < 2) continue;
        UnifyMembers(first, last, IsHiragana, false);
        UnifyMembers(first, last, katakanaOrBar, false);
    }
}

void SetCharWidthFlags(_ZOK_CandInf* chain) {
    if (!chain) return;
    const int a = LineCharSize(chain);
    const int gap = MeanCharGap(chain, a / 3);
    const int c = (gap == -1 ? a * kLoneSizePercent / 100 : a + 2 * gap) * kFullLimitPercent / 100;
    const int d = gap == -1 ? 0 : gap;
    const int e = a * kWidePercent / 100;
    const int f = a * kNarrowPercent / 100;

    _ZOK_CandInf* q = nullptr;
    _ZOK_CandInf* r = nullptr;
    for (_ZOK_CandInf* s = chain; s; s = s->next) {
        const uint16_t code = CodeOf(s);
        if (code == kSpaceCode) continue;
        if (code == kLineEndCode) {
            if (r) {
                const int h = r->rect.width;
                uint16_t cls = kWidthFull;
                if (h > e) {
                    cls = kWidthWide;
                } else if (h <= f && q) {
                    if (EstimatePitch(a, RightGap(q, r), d, q->rect.width, h, CodeOf(q)) > c)
                        cls = kWidthFull;
                    else
                        cls = IsPunctOrBracket(CodeOf(r)) ? kWidthNone : kWidthHalf;
                }
                SetWidth(r, cls);
            }
            q = r = nullptr;
            continue;
        }
        if (r) {
            const int h = r->rect.width;
            int l;
            if (q && IsPunctOrBracket(CodeOf(r))) {
                l = s->rect.x - q->rect.x - q->rect.width;
            } else if (q) {
                const int before = RightGap(q, r), after = RightGap(r, s);
                const _ZOK_CandInf* nb = before <= after ? q : s;
                l = EstimatePitch(a, std::min(before, after), d, nb->rect.width, h, CodeOf(nb));
            } else {
                l = EstimatePitch(a, RightGap(r, s), d, s->rect.width, h, CodeOf(s));
            }
            uint16_t cls;
            if (l < r->rect.height) cls = kWidthHalf;
            else if (h > e) cls = kWidthWide;
            else if (h > f || l > c) cls = kWidthFull;
            else cls = kWidthHalf;
            SetWidth(r, cls);
        }
        q = r;
        r = s;
    }
    // A last character without a line end after it.
    if (r) SetWidth(r, r->rect.width > e ? kWidthWide : kWidthFull);

    UnifyAlnumRuns(chain);
    UnifyLatinWordWidths(chain);
    UnifyBracketWidths(chain);
    SetBracketWidthsBesideLatinWords(chain);
    HalveQuotesOfLatinRuns(chain);
    UnifyKanaRuns(chain);
}
