// Position tests of the size-revision rules: the low-dot test against a
// neighbour, and searches for a code along the current line.
#include "kanji/smart/size_rules_internal.h"

namespace sizerule {

bool IsLowDot(const ZOKChar* c, const ZOKChar* previous) {
    if (!c) return false;
    const ZOKChar* q = c->NextNonBlank();
    if (!q) {
        if (!previous || previous->Width() == 0) return false;
        q = previous;
    }
    const int top = c->Top();
    const int bottom = c->Top() + c->Height();
    return top > q->Top() + (q->Height() + 1) / 2 && bottom > q->Top() + (3 * q->Height() + 3) / 4;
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
