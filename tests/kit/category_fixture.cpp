// Synthetic category set: every valid double-byte code of each class range,
// in code order.
#include "tests/kit/category_fixture.h"

#include <cstddef>

#include "kanji/common/setup/category_services.h"

namespace testkit {
namespace {
// A Shift-JIS second byte runs from 0x40 to 0xFC without 0x7F. Ranges that span several first
// bytes, such as the kanji, rely on this to skip the gaps.
bool ValidTrail(int t) { return t >= 0x40 && t <= 0xFC && t != 0x7F; }

// The limit counts codes actually added, not values passed over, so kanjiCount is met exactly as
// long as the range is long enough.
void AddRange(std::vector<uint16_t>& codes, uint16_t first, uint16_t last, int limit = 1 << 30) {
    for (int c = first; c <= last && limit > 0; ++c) {
        if (!ValidTrail(c & 0xFF)) continue;
        codes.push_back(static_cast<uint16_t>(c));
        --limit;
    }
}
}  // namespace

CategoryFixture::CategoryFixture(int kanjiCount) {
    AddRange(codes_, 0x8141, 0x81F7);
    AddRange(codes_, 0x824F, 0x8258);
    AddRange(codes_, 0x8260, 0x8279);
    AddRange(codes_, 0x8281, 0x829A);
    AddRange(codes_, 0x829F, 0x82F1);
    AddRange(codes_, 0x8340, 0x8396);
    AddRange(codes_, 0x83A1, 0x83B6);
    AddRange(codes_, 0x83BF, 0x83D6);
    AddRange(codes_, 0x8740, 0x879C);
    AddRange(codes_, 0x889F, 0x9872, kanjiCount);
    AddRange(codes_, 0xF040, 0xF054);
    for (uint16_t c : codes_) records_.push_back({c, 0});
    // This needs a loop of its own, by reference, after records_ is complete: the table keeps
    // pointers to the records' data.
    for (auto& r : records_) table_.push_back(r.data());
    table_.resize(kMaxCategories, nullptr);
    enable_.assign(kMaxCategories, 0);
    CategoryTable = table_.data();
    CategoryCount = static_cast<int>(codes_.size());
    CategoryEnable = enable_.data();
}

CategoryFixture::~CategoryFixture() {
    // The tables are cleared, not restored, so two fixtures must not be alive at once.
    CategoryTable = nullptr;
    CategoryCount = 0;
    CategoryEnable = nullptr;
}

int CategoryFixture::IndexOf(uint16_t code) const {
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i] == code) return static_cast<int>(i);
    return -1;
}

}  // namespace testkit
