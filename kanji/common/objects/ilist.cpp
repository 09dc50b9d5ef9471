// IList: links, counting, list persistence; IObject's unsupported clone.
#include "kanji/common/objects/ilist.h"

#include <cstdint>

#include "kanji/common/objects/object_io.h"
#include "kanji/common/objects/zok_exception.h"

// Links elements into a doubly linked chain and saves or loads it from a given element onward.
// LoadList fills the element it is called on first and gets the others from Create and Load of the
// concrete class. SetNext writes both links of a pair, and LoadList, InsertAfter, Detach and
// Append go through it.
IObject* IObject::Clone() const { throw ZOKException(kCloneNotSupported, u"not supported IObject::Clone."); }

bool IList::SaveList(FILE* stream) const {
    if (!WriteI32(stream, Count())) return false;
    for (const IList* e = this; e; e = e->Next())
        if (!e->Save(stream)) return false;
    return true;
}

IList* IList::LoadList(FILE* stream) {
    int32_t count = 0;
    if (!ReadI32(stream, &count) || count <= 0) return nullptr;
    if (!Load(stream)) return nullptr;
    IList* last = this;
    for (int32_t i = 1; i < count; ++i) {
        IList* e = Create();
        if (!e) break;
        // With a stored count of 5 and a file that ends inside the third element, the chain keeps
        // two and the call still returns this.
        if (!e->Load(stream)) {  // a short file keeps what was read whole
            delete e;
            break;
        }
        last->SetNext(e);
        last = e;
    }
    last->SetNext(nullptr);
    return this;
}

IList* IList::SetNext(IList* element) {
    next_ = element;
    if (element) element->prev_ = this;
    return element;
}

// The element's own next link is overwritten, so it goes in alone, without its followers.
void IList::InsertAfter(IList* element) {
    if (!element) return;
    IList* oldNext = next_;
    element->next_ = oldNext;
    if (oldNext) oldNext->prev_ = element;
    SetNext(element);
}

// Returns the former follower so that a loop can go on. In A-B-C, detaching B links A to C and
// returns C.
IList* IList::Detach() {
    IList* oldNext = next_;
    if (prev_ && prev_->next_ == this) prev_->SetNext(next_);
    else if (next_ && next_->prev_ == this) next_->prev_ = nullptr;
    next_ = prev_ = nullptr;
    return oldNext;
}

// Returns the appended element, which is not the new tail when it brings followers of its own.
IList* IList::Append(IList* element) {
    IList* last = this;
    while (last->next_) last = last->next_;
    return last->SetNext(element);
}

int IList::Count() const {
    int n = 0;
    for (const IList* e = this; e; e = e->next_) ++n;
    return n;
}

void DeleteIListChain(IList* first) {
    while (first) {
        // The link must be read before the delete, since it dies with the element.
        IList* next = first->Next();
        delete first;
        first = next;
    }
}
