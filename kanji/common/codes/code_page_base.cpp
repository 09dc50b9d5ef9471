// The language object's shared operations: default answers of the base and
// the string operations that work through the subclass's folding.
#include "kanji/common/codes/code_page.h"

namespace {
constexpr int kDefaultContextWeight = 10;
constexpr int kFirstEnds = -0x7FFF;   // a ended while b goes on
constexpr int kSecondEnds = 0x7FFF;   // b ended first
}  // namespace

// With a null filter, Accepts refuses every code until a subclass or SetContext installs one. The
// class mask is only the base set, which a subclass may widen in its own constructor.
CodePageBase::CodePageBase(int codePage)
    : classMask_(kBaseClassMask), codePage_(codePage), localeName_(nullptr), filter_(nullptr), context_{} {}

int CodePageBase::ContextWeight(uint16_t) const { return kDefaultContextWeight; }

void CodePageBase::SetContext(const int*) {}

bool CodePageBase::IsPrivateCode(uint16_t) const { return true; }

bool CodePageBase::IsDashOrBracket(uint16_t) const { return true; }

uint16_t CodePageBase::MapPrivateCode(uint16_t code) const { return code; }

int CodePageBase::StrLen(const uint16_t* text) const {
    if (!text) return 0;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

// Each code folds to exactly one code, so destination needs the length of source plus the
// terminator. A code is read before its place is written, so folding in place works. A null source
// gives an empty string.
uint16_t* CodePageBase::FoldString(uint16_t* destination, const uint16_t* source) const {
    if (!destination) return nullptr;
    if (source)
        for (; *source; ++source) *destination++ = FoldCode(*source);
    *destination = 0;
    return destination;
}

int CodePageBase::Compare(const uint16_t* a, const uint16_t* b, bool foldB) const {
    static const uint16_t kEmpty[1] = {0};
    if (!a) a = kEmpty;
    if (!b) b = kEmpty;
    for (;; ++a, ++b) {
        // The ends are tested before any folding, so a terminator never reaches FoldCode, and two
        // strings that end together are equal.
        if (*a == 0) return *b ? kFirstEnds : 0;
        if (*b == 0) return kSecondEnds;
        const int fa = FoldCode(*a);
        // Without foldB, b must already hold folded codes. Under the Japanese folding, 0x8260 in a
        // matches a plain 'a' in b, but 0x8260 in b would then count as different.
        const int fb = foldB ? FoldCode(*b) : *b;
        if (fa != fb) return fa - fb;
    }
}

int CodePageBase::CountDiffs(const uint16_t* a, const uint16_t* b, bool foldB) const {
    static const uint16_t kEmpty[1] = {0};
    if (!a) a = kEmpty;
    if (!b) b = kEmpty;
    int diffs = 0;
    // The loop stops at the shorter string's end, so afterwards at most one of a and b still
    // points at a code.
    for (; *a && *b; ++a, ++b) {
        const uint16_t fb = foldB ? FoldCode(*b) : *b;
        if (FoldCode(*a) != fb) ++diffs;
    }
    // A difference in length discards the mismatches counted so far: lengths 5 and 3 give -2
    // however many of the first three codes differ. A negative result therefore always means
    // unequal lengths.
    if (*a) return -StrLen(a);
    if (*b) return -StrLen(b);
    return diffs;
}

int CodePageBase::CompareFolded(const uint16_t* a, const uint16_t* b) const { return Compare(a, b, true); }

int CodePageBase::CompareFoldedTo(const uint16_t* a, const uint16_t* b) const { return Compare(a, b, false); }

int CodePageBase::CountFoldedDiffs(const uint16_t* a, const uint16_t* b) const { return CountDiffs(a, b, true); }

int CodePageBase::CountFoldedDiffsTo(const uint16_t* a, const uint16_t* b) const { return CountDiffs(a, b, false); }
