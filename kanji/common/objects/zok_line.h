// ZOKLine: the typical size and vertical band of one line of characters
// (the characters from a first one up to the next newline): robust means of
// the along size, the across start and the across end.
#pragma once
#include "kanji/common/objects/zok_char.h"

class ZOKLine {
public:
    explicit ZOKLine(ZOKChar* first);
    virtual ~ZOKLine() = default;

    virtual void Scan();
    virtual ZOKChar* Last() const { return last_; }
    // The character after the last one of the line (its newline, or the
    // first one when the line is empty), NULL at the end.
    virtual ZOKChar* NextLineFirst() const;
    virtual int Count() const { return count_; }
    virtual int MeanSize() const { return meanSize_; }
    virtual int MeanTop() const { return meanTop_; }
    virtual int MeanBottom() const { return meanBottom_; }
    virtual int LineHeight() const { return meanBottom_ - meanTop_ + 1; }
    // (mean bottom - across start) * 100 < (mean bottom - mean top) * 65.
    virtual bool IsLowChar(const ZOKChar* c) const;

private:
    ZOKChar* first_;
    ZOKChar* last_ = nullptr;
    int count_ = 0;
    int meanSize_ = 0;
    int meanTop_ = 0;
    int meanBottom_ = 0;
};
