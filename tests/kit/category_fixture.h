// Test kit: a synthetic category set in ascending Shift-JIS order, installed
// into the engine's category tables for the life of the fixture object.
// It covers every class range (symbols, digits, Latin, kana, Greek and the
// special rows, kanji, vertical forms) with well over 426 categories.
#pragma once
#include <cstdint>
#include <vector>

namespace testkit {

class CategoryFixture {
public:
    // kanjiCount: level-1 kanji codes from 0x889F on.
    explicit CategoryFixture(int kanjiCount = 200);
    ~CategoryFixture();
    CategoryFixture(const CategoryFixture&) = delete;
    CategoryFixture& operator=(const CategoryFixture&) = delete;

    const std::vector<uint16_t>& codes() const { return codes_; }
    int IndexOf(uint16_t code) const;

private:
    std::vector<uint16_t> codes_;
    std::vector<std::vector<uint16_t>> records_;
    std::vector<const uint16_t*> table_;
    std::vector<uint8_t> enable_;
};

}  // namespace testkit
