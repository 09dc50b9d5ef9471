// Position tests of the size-revision rules: the low-dot test against a
// neighbour, and searches for a code along the current line.
#include "kanji/smart/size_rules_internal.h"

namespace sizerule {

namespace {
// A period stands well under half the height of a line's capitals and
// ascenders; a letter, bar or bracket reaches at least that high.
constexpr int kDotOfCapitalsPercent = 50;
// Without capitals the line's height is the measure (a third of it).
constexpr int kDotOfLinePercent = 33;
constexpr int kDotTallRatio = 2;  // a dot grown by specks stands at most twice as tall as wide
constexpr int kPercent = 100;

bool LowAgainst(const ZOKChar* c, const ZOKChar* q) {
    const int top = c->Top();
    const int bottom = c->Top() + c->Height();
    return top > q->Top() + (q->Height() + 1) / 2 && bottom > q->Top() + (3 * q->Height() + 3) / 4;
}
}  // namespace

bool IsLowDot(const ZOKChar* c, const ZOKChar* previous) {
    if (!c) return false;
    const bool besidePrevious = previous && previous->Width() != 0;
    const ZOKChar* q = c->NextNonBlank();
    if (!q) return besidePrevious && LowAgainst(c, previous);
    if (LowAgainst(c, q)) return true;
    // A letter reaching above the x-height or below the baseline after the
    // dot ("co.jp", "settings.ini") hides a period that the letter or digit
    // before it shows.
    const uint16_t before = besidePrevious ? previous->SelectedCode() : 0;
    return (IsLatin(before) || IsDigit(before)) && LowAgainst(c, previous);
}

bool IsSmallLowDot(const RuleContext& x) {
    if (!x.horizontal || !x.c) return false;
    const int reference = x.capitalHeight > 0 ? x.capitalHeight : x.LineHeight();
    const int percent = x.capitalHeight > 0 ? kDotOfCapitalsPercent : kDotOfLinePercent;
    if (reference <= 0 || x.c->Height() <= 0) return false;
    if (x.c->Height() * kPercent >= reference * percent || x.c->Width() * kPercent >= reference * percent) return false;
    if (x.c->Height() > x.c->Width() * kDotTallRatio) return false;  // a stroke, not a dot
    // A period sits on the baseline of the line's letters.
    if (x.latin.HasBaseline()) return x.latin.OnBaseline(x.c->Top() + x.c->Height());
    return IsLowDot(x.c, x.c->Prev());
}

bool HighInLine(const RuleContext& x) {
    const int l = x.LineHeight();
    return x.line && l > 0 && (x.c->Top() + x.c->Height()) * 2 <= x.line->MeanTop() * 2 + l;
}

bool FindOnLineForward(const ZOKChar* c, uint16_t code) {
    for (; c && !c->IsNewline(); c = c->Next())
        if (c->FirstCode() == code) return true;
    return false;
}

const ZOKChar* FindOnLineBack(const ZOKChar* c, uint16_t code) {
    for (; c && !c->IsNewline(); c = c->Prev())
        if (c->FirstCode() == code) return c;
    return nullptr;
}

}  // namespace sizerule
