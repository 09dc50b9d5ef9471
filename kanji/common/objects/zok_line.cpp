// ZOKLine: one pass over the line's characters, then three robust means.
#include "kanji/common/objects/zok_line.h"

#include <vector>

#include "kanji/common/records/statistics.h"

namespace {
constexpr int kLowCharPercent = 65;
}

// A virtual call inside a constructor runs ZOKLine's own Scan, not an override in a derived class.
ZOKLine::ZOKLine(ZOKChar* first) : first_(first) { Scan(); }

void ZOKLine::Scan() {
    count_ = 0;
    last_ = nullptr;
    meanSize_ = meanTop_ = meanBottom_ = 0;
    std::vector<int> sizes, tops, bottoms;
    for (ZOKChar* c = first_; c && !c->IsNewline(); c = c->Next()) {
        ++count_;
        last_ = c;
        sizes.push_back(c->AlongSize());
        tops.push_back(c->AcrossStart());
        bottoms.push_back(c->AcrossEnd());
    }
    // An empty line keeps the zeros set above and hands no empty arrays to CalcRobustMean.
    if (count_ == 0) return;
    int variance = 0;
    meanSize_ = CalcRobustMean(sizes.data(), count_, &variance);
    meanTop_ = CalcRobustMean(tops.data(), count_, &variance);
    meanBottom_ = CalcRobustMean(bottoms.data(), count_, &variance);
}

ZOKChar* ZOKLine::NextLineFirst() const { return last_ ? last_->Next() : first_; }

// With mean top 100 and mean bottom 200, a start of 140 is low (6000 < 6500), while 135 is not
// (6500 < 6500 fails).
bool ZOKLine::IsLowChar(const ZOKChar* c) const {
    if (!c) return false;
    return static_cast<int64_t>(meanBottom_ - c->AcrossStart()) * 100 <
           static_cast<int64_t>(meanBottom_ - meanTop_) * kLowCharPercent;
}
