// Storage of the category tables and the code look-up over them.
#include "kanji/common/setup/category_services.h"

#include <algorithm>

// Holds the tables the dictionary loader fills and finds codes by bisection through CategoryCode,
// which gives 0 for a missing table, index or record.
const uint16_t** CategoryTable = nullptr;
int CategoryCount = 0;
uint8_t* CategoryEnable = nullptr;

uint16_t CategoryCode(int index) {
    if (!CategoryTable || index < 0 || index >= CategoryCount || index >= kMaxCategories) return 0;
    const uint16_t* record = CategoryTable[index];
    return record ? record[0] : 0;
}

int FindCategoryByCode(uint16_t code) {
    if (!CategoryTable) return -1;
    // Bisection needs ascending codes, so the range stops before the vertical forms; a limit of 0
    // or less skips the loop.
    const int limit = std::min(std::min(CategoryCount, kMaxCategories) - kVerticalFormCategories, kCodeLookupCategories);
    int lo = 0, hi = limit - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const uint16_t c = CategoryCode(mid);
        if (c == code) return mid;
        if (c < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}
