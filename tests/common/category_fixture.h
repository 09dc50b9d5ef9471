// Test helper: a category table of 500 consecutive codes from 0x8200 (the
// digits, Latin letters and kana among them), all enabled, installed for
// the life of the object; the null tables and the class word come back
// afterwards.
#pragma once
#include <cstdint>
#include <vector>

#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/settings.h"

class ScopedCategoryTable {
public:
    static constexpr int kCount = 500;
    static constexpr uint16_t kFirstCode = 0x8200;

    explicit ScopedCategoryTable(int16_t charClass = static_cast<int16_t>(0xB800))
        : savedClass_(ZOKCharClass), records_(kCount), pointers_(kCount + 1, nullptr), enable_(kMaxCategories, 1) {
        for (int i = 0; i < kCount; ++i) {
            records_[i] = static_cast<uint16_t>(kFirstCode + i);
            pointers_[i] = &records_[i];
        }
        CategoryTable = pointers_.data();
        CategoryCount = kCount;
        CategoryEnable = enable_.data();
        ZOKCharClass = charClass;
    }
    ~ScopedCategoryTable() {
        CategoryTable = nullptr;
        CategoryCount = 0;
        CategoryEnable = nullptr;
        ZOKCharClass = savedClass_;
    }
    ScopedCategoryTable(const ScopedCategoryTable&) = delete;
    ScopedCategoryTable& operator=(const ScopedCategoryTable&) = delete;

    void Enable(uint16_t code, bool on) {
        if (code >= kFirstCode && code < kFirstCode + kCount) enable_[code - kFirstCode] = on ? 1 : 0;
    }

private:
    int16_t savedClass_;
    std::vector<uint16_t> records_;
    std::vector<const uint16_t*> pointers_;
    std::vector<uint8_t> enable_;
};
