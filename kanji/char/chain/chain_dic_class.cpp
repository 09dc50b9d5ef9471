// Which categories of a chain dictionary take part in matching.
//
// Each class bit 0..30 has the range of categories carrying it. The enabled
// class is a set of class bits (bit 31 standing for the user-defined
// characters); matching walks the enabled range, the union of the ranges of
// the enabled bits and, while user-defined characters take part, of the
// user range, and keeps the categories whose mask meets the enabled class.
#include <algorithm>

#include "kanji/char/chain/chain_dic.h"
#include "kanji/char/chain/chain_dic_codepage.h"

namespace {

ChainRange Union(ChainRange a, ChainRange b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return ChainRange{std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
}

constexpr ChainRange kEmpty{kChainEmptyRangeLo, 0};

}  // namespace

void ChainDicBase::RecountEnabled() {
    int count = 0;
    const int lo = std::max(enabledRange_.lo, 0);
    const int hi = std::min(enabledRange_.hi, n_);
    for (int c = lo; c < hi; ++c)
        if (masks_[c] & enabledClass_) ++count;
    enabledCount_ = count;
}

int ChainDicBase::SetEnableClass(uint32_t classBits) {
    const uint32_t bits = classBits & ChainClassMask(codePage_) & ~kChainUserDefinedBit;
    if (bits != (enabledClass_ & ~kChainUserDefinedBit)) {
        ChainRange range = kEmpty;
        for (int bit = 0; bit < kChainClassBits; ++bit)
            if (bits & (1u << bit)) range = Union(range, bitRanges_[bit]);
        classRange_ = range.Empty() ? kEmpty : range;
    }
    // Setting the class always drops the user-defined characters until they
    // are set again.
    enabledClass_ = bits;
    enabledRange_ = classRange_;
    RecountEnabled();
    return enabledCount_;
}

int ChainDicBase::SetUserDefineChar(const uint16_t* swappedCodes, int count) {
    for (int c = std::max(userRange_.lo, 0); c < std::min(userRange_.hi, n_); ++c) masks_[c] &= ~kChainUserDefinedBit;
    userRange_ = kEmpty;
    if (!swappedCodes) count = 0;

    ChainRange marked = kEmpty;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const uint16_t v = swappedCodes[i];
        const uint16_t code = static_cast<uint16_t>((v << 8) | (v >> 8));
        int c = 0;
        while (c < n_ && codes_[c] < code) ++c;
        if (c >= n_ || codes_[c] != code) {
            // A missing code voids the whole call: the marks already made in
            // it are taken back, so no stale user-defined category remains.
            for (int j = std::max(marked.lo, 0); j < std::min(marked.hi, n_); ++j) masks_[j] &= ~kChainUserDefinedBit;
            userRange_ = kEmpty;
            enabledClass_ &= ~kChainUserDefinedBit;
            enabledRange_ = classRange_;
            RecountEnabled();
            return i + 1;
        }
        masks_[c] |= kChainUserDefinedBit;
        marked = Union(marked, ChainRange{c, c + 1});
        found = true;
    }
    userRange_ = marked;
    if (found) enabledClass_ |= kChainUserDefinedBit;
    enabledRange_ = Union(classRange_, userRange_);
    if (enabledRange_.Empty()) enabledRange_ = kEmpty;
    RecountEnabled();
    return 0;
}
