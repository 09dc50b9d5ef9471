// The root of the engine's small object model: IObject (only the default
// clone, which is not supported and raises) and IList, an intrusive doubly
// linked list element with list-wide saving and loading.
#pragma once
#include <cstdio>

constexpr int kCloneNotSupported = 0x10000;

class IObject {
public:
    virtual ~IObject() = default;
    // Shows the message box and raises ZOKException(0x10000).
    virtual IObject* Clone() const;
};

class IList : public IObject {
public:
    IList() = default;
    IList(const IList&) = delete;
    IList& operator=(const IList&) = delete;

    // Writes Count() as int32, then every element from this one on.
    virtual bool SaveList(FILE* stream) const;
    // Reads a count and that many elements into this one and new ones
    // made with Create; NULL for a count of 0 (or a short file).
    virtual IList* LoadList(FILE* stream);
    virtual void Print(FILE* stream) const = 0;
    virtual bool Save(FILE* stream) const = 0;
    virtual bool Load(FILE* stream) = 0;
    virtual IList* Create() const = 0;

    virtual IList* Next() const { return next_; }
    virtual IList* Prev() const { return prev_; }
    virtual IList* SetNext(IList* element);
    virtual void InsertAfter(IList* element);
    virtual IList* Detach();
    virtual IList* Append(IList* element);
    virtual int Count() const;

private:
    IList* next_ = nullptr;
    IList* prev_ = nullptr;
};

// Deletes every element from first along Next.
void DeleteIListChain(IList* first);
