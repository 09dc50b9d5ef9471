// CJapanese and CJapaneseHand: Shift-JIS classes, look-alike folding to ASCII
// representatives, private-code mapping and the box-shape context filters.
#include <cstdint>

#include "kanji/common/codes/code_page.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "smart/Language/CJapanese";
constexpr const char* kJapaneseLocale = "ja_JP";
constexpr int kLocaleCodePageMask = 0xFFFF;

constexpr uint16_t kFirstPrivateAbove = 0xEFFF;
constexpr uint16_t kPrivateBracketFirst = 0xF040;  // 0xF040-0xF051 -> 0x8169-0x817A
constexpr uint16_t kPrivateBracketLast = 0xF051;
constexpr uint16_t kBracketFirst = 0x8169;
constexpr uint16_t kBracketLast = 0x817A;

// Thresholds of the shape index d = (r0 - r1) * 100 / (r0 + r1).
constexpr int kWideAbove = 50;
// Equal sides give d = 0. A d of -60 means r1 is four times r0 (1 and 4 give -300 / 5), and 50
// means r0 is three times r1. The comparisons are strict, so a box exactly on a threshold falls
// into the milder class.
constexpr int kTallBelow = -60;
constexpr int kTallOrNarrowBelow = -45;
constexpr int kNotLineOrTallBelow = -29;

constexpr int kWeightLow = 10;
constexpr int kWeightMiddle = 13;
constexpr int kWeightHigh = 100;

bool InRange(uint16_t c, uint16_t lo, uint16_t hi) { return c >= lo && c <= hi; }

// ClassOfCode asks this only after its ranges have failed, so just codes from 0x0100 to 0x824E
// arrive here. Those not listed become kClassOther.
bool IsListedPunct(uint16_t c) {
    switch (c) {
        case 0x8143: case 0x8144: case 0x8146: case 0x8147: case 0x8148: case 0x8149:
        case 0x814D: case 0x814F: case 0x8151: case 0x815E: case 0x815F: case 0x8160:
        case 0x8162: case 0x8169: case 0x816A: case 0x816D: case 0x816E: case 0x816F:
        case 0x8170: case 0x817B: case 0x817C: case 0x8182: case 0x8183: case 0x8184:
        case 0x8190: case 0x8193: case 0x8194: case 0x8195: case 0x8196: case 0x8197:
            return true;
        default:
            return false;
    }
}
}  // namespace

bool FilterLineMarks(uint16_t c) {
    switch (c) {
        case 0x8150: case 0x8151: case 0x815B: case 0x815C: case 0x815D: case 0x8160:
        case 0x817C: case 0x8181: case 0x81A8: case 0x81A9: case 0x88EA:
            return true;
        default:
            return false;
    }
}

bool FilterTallMarks(uint16_t c) {
    if (InRange(c, 0x8169, 0x8174) || InRange(c, 0x8177, 0x817A)) return true;
    switch (c) {
        case 0x8146: case 0x8147: case 0x8149: case 0x8161: case 0x8162: case 0x81AA:
        case 0x81AB: case 0x81E7: case 0x81E8: case 0x8250: case 0x8268: case 0x8289:
        case 0x828C:
            return true;
        default:
            return false;
    }
}

// 0x8250 and 0x8268 are also tall marks; the other four codes are accepted only by this filter and
// by those built on it.
bool FilterNarrowLatin(uint16_t c) {
    switch (c) {
        case 0x8250: case 0x8268: case 0x8269: case 0x8286: case 0x828A: case 0x8294:
            return true;
        default:
            return false;
    }
}

bool FilterTallOrNarrow(uint16_t c) { return FilterTallMarks(c) || FilterNarrowLatin(c); }

// Narrow Latin letters are not tested here, so 0x8269 passes, whereas FilterOrdinary refuses it.
bool FilterNotLineOrTall(uint16_t c) { return !FilterTallMarks(c) && !FilterLineMarks(c); }

bool FilterOrdinary(uint16_t c) { return !FilterLineMarks(c) && !FilterTallMarks(c) && !FilterNarrowLatin(c); }

bool FilterAcceptAll(uint16_t) { return true; }

CJapanese::CJapanese(int codePage) : CodePageBase(codePage) {
    classMask_ = kJapaneseClassMask;
    localeName_ = kJapaneseLocale;
}

const char* CJapanese::LocaleName() const {
    // The hand code page is 932 + 0x10000, so masking to the low 16 bits gives 932 and both code
    // pages share the locale.
    if ((codePage_ & kLocaleCodePageMask) == kCodePageJapanese) return localeName_;
    ZOK_LOG(kSource, "no locale for code page %d\n", codePage_);
    return nullptr;
}

// The first matching range wins, so the order of the tests is part of the result. The kanji test
// must precede the `c >= 0x8397` test, which would otherwise claim every kanji.
int CJapanese::ClassOfCode(uint16_t c) const {
    if ((c >> 8) == 0) return kClassSingleByte;
    if (InRange(c, 0x824F, 0x8258)) return kClassDigit;
    if (InRange(c, 0x8259, 0x8279)) return kClassUpper;
    if (InRange(c, 0x827A, 0x829A)) return kClassLower;
    if (InRange(c, 0x829B, 0x82F2)) return kClassHiraganaBit;
    if (InRange(c, 0x82F3, 0x8396)) return kClassKatakanaBit;
    if (InRange(c, 0x889F, 0xEEEC)) return kClassKanjiBit;
    if (c >= 0x8397) return kClassOther;  // 0x8397-0x889E and 0xEEED and above
    return IsListedPunct(c) ? kClassPunct : kClassOther;
}

int CJapanese::ClassOfUnicode(uint16_t u) const {
    if ((u >> 8) == 0) return kClassSingleByte;
    if (InRange(u, 0xFF10, 0xFF19)) return kClassDigit;
    if (InRange(u, 0xFF21, 0xFF3A)) return kClassUpper;
    if (InRange(u, 0xFF41, 0xFF5A)) return kClassLower;
    // This range encloses the digit and letter ranges above and must stay behind them; tested
    // earlier, it would turn 0xFF10 into punctuation.
    if (InRange(u, 0xFF01, 0xFF60)) return kClassPunct;
    if (InRange(u, 0x3041, 0x3094)) return kClassHiraganaBit;
    if (InRange(u, 0x30A1, 0x30FC)) return kClassKatakanaBit;
    if (InRange(u, 0x4E00, 0xABFF)) return kClassKanjiBit;
    return kClassOther;
}

// Compares r0 and r1 with r2 through whole-number products, which avoids rounding; 64-bit values
// keep the doubling and tripling from overflowing an int.
int CJapanese::ContextWeight(uint16_t c) const {
    const int64_t r0 = context_[0], r1 = context_[1], r2 = context_[2];
    if (InRange(c, 0x8141, 0x8143) || InRange(c, 0x814A, 0x814D)) {
        // With r2 = 100, r0 = r1 = 40 gives 10 (80 < 100), 60 gives 13 (180 < 200) and 70 gives
        // 100. Both sides must be small enough; a single large one moves on to the next step.
        if (2 * r0 < r2 && 2 * r1 < r2) return kWeightLow;
        if (3 * r0 < 2 * r2 && 3 * r1 < 2 * r2) return kWeightMiddle;
        return kWeightHigh;
    }
    // The same half-of-r2 limit, but without the middle step: one side of 50 against an r2 of 100
    // already gives 100.
    if (c == 0x8144 || c == 0x8145) return (2 * r0 >= r2 || 2 * r1 >= r2) ? kWeightHigh : kWeightLow;
    if (c == 0x814E) return kWeightLow;
    // The remaining codes go the other way: they get 100 when both sides are under a third of r2,
    // such as 30 against 100, and 10 otherwise.
    return (3 * r0 < r2 && 3 * r1 < r2) ? kWeightHigh : kWeightLow;
}

// The caller must supply four values. All are kept because ContextWeight reads the third, but only
// the first two choose the filter. A null context leaves the previous values and filter in force.
void CJapanese::SetContext(const int* context) {
    if (!context) return;
    for (int i = 0; i < kContextValues; ++i) context_[i] = context[i];
    const int64_t r0 = context_[0], r1 = context_[1];
    // A zero sum would divide by zero: such a box has no shape to judge.
    if (r1 == 0 || r0 + r1 == 0) {
        filter_ = FilterOrdinary;
        return;
    }
    const int64_t d = (r0 - r1) * 100 / (r0 + r1);
    // The tests run from the most extreme shape inwards, so each else-branch relies on those
    // before it. With r1 = 100, an r0 of 400 gives 60 (line marks), 20 gives -66 (tall), 30 gives
    // -53 (tall or narrow), 40 gives -42 (neither line nor tall) and 60 gives -25 (ordinary). The
    // division truncates towards zero, so -60.5 counts as -60 and is not yet tall.
    if (d > kWideAbove) filter_ = FilterLineMarks;
    else if (d < kTallBelow) filter_ = FilterTallMarks;
    else if (d < kTallOrNarrowBelow) filter_ = FilterTallOrNarrow;
    else if (d < kNotLineOrTallBelow) filter_ = FilterNotLineOrTall;
    else filter_ = FilterOrdinary;
}

bool CJapanese::IsPrivateCode(uint16_t c) const { return c > kFirstPrivateAbove; }

// Accepts exactly the codes that MapPrivateCode can produce from its private range, so a new
// mapping there needs a matching entry here.
bool CJapanese::IsDashOrBracket(uint16_t c) const {
    return c == 0x815B || c == 0x815D || c == 0x8160 || InRange(c, kBracketFirst, kBracketLast);
}

// The bracket block is mapped by offset: 0xF045 is 5 past the start and becomes 0x816E. Three
// dashes follow singly, and any other code, private or not, comes back unchanged.
uint16_t CJapanese::MapPrivateCode(uint16_t c) const {
    if (InRange(c, kPrivateBracketFirst, kPrivateBracketLast))
        return static_cast<uint16_t>(kBracketFirst + (c - kPrivateBracketFirst));
    switch (c) {
        case 0xF052: return 0x815D;
        case 0xF053: return 0x815B;
        case 0xF054: return 0x8160;
        default: return c;
    }
}

// Folding is stable: no representative is itself folded further, so folding a string twice equals
// folding it once. A new case must keep this, because the comparisons that fold only one side
// expect the other to hold final representatives.
uint16_t CJapanese::FoldCode(uint16_t c) const {
    if (InRange(c, 0x8141, 0x8145)) return '.';
    if (InRange(c, 0x815B, 0x815D)) return '-';
    if (InRange(c, 0x824F, 0x8258)) return static_cast<uint16_t>('0' + (c - 0x824F));
    // Full-width capitals and small letters both become small ASCII letters, so 0x8260 and 0x8281
    // both give 'a'. ASCII letters pass through unchanged, and 'A' stays 'A'.
    if (InRange(c, 0x8260, 0x8279)) return static_cast<uint16_t>('a' + (c - 0x8260));
    if (InRange(c, 0x8281, 0x829A)) return static_cast<uint16_t>('a' + (c - 0x8281));
    switch (c) {
        case ',': return '.';
        case ';': case 0x8146: case 0x8147: return ':';
        case '[': case '{': case 0x8169: case 0x816B: case 0x816D: case 0x816F: case 0x8175: case 0x8177:
        case 0x8179:
            return '(';
        case ']': case '}': case 0x816A: case 0x816C: case 0x816E: case 0x8170: case 0x8176: case 0x8178:
        case 0x817A:
            return ')';
        case '_': case '~': case 0x8150: case 0x8151: case 0x8160: case 0x817C: return '-';
        case '`': case 0x814C: case 0x814D: case 0x8165: case 0x8166: case 0x818C: return '\'';
        case 0x8140: return ' ';
        case 0x8148: return '?';
        case 0x8149: return '!';
        case 0x814A: case 0x814B: case 0x814E: case 0x8167: case 0x8168: case 0x818D: return '"';
        case 0x814F: return '^';
        // Ring marks meet the full-width letters 0x826E and 0x828F at 'o'. The full-width zero
        // 0x824F was already folded to '0' above and stays distinct.
        case 0x815A: case 0x819B: case 0x81FC: return 'o';
        case 0x815E: return '/';
        case 0x8162: return '|';
        case 0x8171: case 0x8173: case 0x8183: return '<';
        case 0x8172: case 0x8174: case 0x8184: return '>';
        case 0x817B: return '+';
        // The multiplication sign folds to the same 'x' as the full-width letters 0x8277 and
        // 0x8298.
        case 0x817E: return 'x';
        case 0x8181: case 0x81AC: return '=';
        case 0x818F: return '\\';
        case 0x8190: return '$';
        case 0x8194: return '#';
        case 0x8195: return '&';
        case 0x8196: case 0x81A6: return '*';
        case 0x8197: return '@';
        default: return c;
    }
}

// Only the plain kana are listed; their voiced and half-voiced forms give 0. In Shift-JIS the
// half-voiced form lies two codes on, as 0x82CD and 0x82CF show.
int CJapanese::SemiVoicedClass(uint16_t c) const {
    constexpr int kSemiVoiced = 2;
    switch (c) {
        case 0x82CD: case 0x82D0: case 0x82D3: case 0x82D6: case 0x82D9:  // は ひ ふ へ ほ
        case 0x836E: case 0x8371: case 0x8374: case 0x8377: case 0x837A:  // ハ ヒ フ ヘ ホ
            return kSemiVoiced;
        default:
            return 0;
    }
}

// Every code is accepted only until the first SetContext with a non-null context. That method is
// inherited, so from then on the box shape chooses the filter as in CJapanese.
CJapaneseHand::CJapaneseHand() : CJapanese(kCodePageJapaneseHand) { filter_ = FilterAcceptAll; }

int CJapaneseHand::ContextWeight(uint16_t) const { return kWeightLow; }
