// The engine state that the re-reading line passes change while they read
// boxes again through area recognition: the class word, the category group,
// the whole category enable table, the detailed-check list, the two
// automatic-rotation counters and the parameter word. A RereadState saves
// all of it when it is made and puts it back when it goes out of scope, so
// every way out of a pass (normal end, a nested fatal error, a failed cut
// or turn, the host's cancel) leaves the host's settings, its user-defined
// characters and its detailed-check list as they were.
#pragma once
#include <cstdint>
#include <vector>

#include "kanji/char/classifier/classifier.h"

class RereadState {
public:
    RereadState();
    ~RereadState();
    RereadState(const RereadState&) = delete;
    RereadState& operator=(const RereadState&) = delete;

    // Narrows the classes for the pass: the class setting for `classWord`,
    // both automatic-rotation counters raised by one and the given group.
    void Narrow(uint32_t classWord, uint16_t group);
    uint32_t SavedClass() const { return static_cast<uint16_t>(charClass_); }

private:
    int16_t charClass_;
    uint16_t categoryGroup_;
    std::vector<uint8_t> enable_;  // empty when the tables do not exist
    uint16_t syosai_[kMaxSyosaiCategories];
    int syosaiCount_;
    int fontCallback_;
    int colourCallback_;
    uint32_t parameters_;
};
