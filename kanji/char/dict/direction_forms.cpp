// The horizontal and vertical forms of the 21 bracket and dash categories.
// After loading, the horizontal set points at the live categories 26, 28,
// 31 and 40-57; the vertical set at the last 21 categories of the
// dictionary, placed by their vertical-form code, whose codes are then
// rewritten to the horizontal code they stand for. The vertical set starts
// as a copy of the horizontal one, so no slot is ever null.
#include "kanji/char/dict/dict_tables.h"

namespace {
constexpr int kSlotCategories[jocrdic::kVerticalForms] = {26, 28, 31, 40, 41, 42, 43, 44, 45, 46, 47,
                                                          48, 49, 50, 51, 52, 53, 54, 55, 56, 57};
constexpr int kBracketSlotBase = 3;        // slots 3-18: 0xF040-0xF04F
constexpr uint16_t kBracketCodeBase = 0x8169;
constexpr int kLowNibble = 0xF;

struct VerticalSlot {
    uint16_t dictCode;
    int slot;
    uint16_t liveCode;
};
constexpr VerticalSlot kSpecialSlots[] = {
    {0xF054, 0, 0x815B}, {0xF052, 1, 0x815D}, {0xF053, 2, 0x8160}, {0xF050, 19, 0x8179}, {0xF051, 20, 0x817A},
};

void Copy(const DirectionForms& from, int slot, DirectionForms& to, int toSlot) {
    to.category[toSlot] = from.category[slot];
    to.mean[toSlot] = from.mean[slot];
    to.peri[toSlot] = from.peri[slot];
}
}  // namespace

int FormSlotCategory(int slot) {
    return slot >= 0 && slot < jocrdic::kVerticalForms ? kSlotCategories[slot] : -1;
}

void SetupDirectionForms() {
    if (!CategoryTable || !HorizontalForms.category || !VerticalForms.category) return;
    const int n = CategoryCount;
    if (n <= kSlotCategories[jocrdic::kVerticalForms - 1] || n > kMaxCategories) return;
    for (int s = 0; s < jocrdic::kVerticalForms; ++s) {
        const int c = kSlotCategories[s];
        HorizontalForms.category[s] = CategoryTable[c];
        HorizontalForms.mean[s] = MeanTable[c];
        HorizontalForms.peri[s] = PeriMeanTable[c];
        Copy(HorizontalForms, s, VerticalForms, s);
    }
    for (int i = n - jocrdic::kVerticalForms; i < n; ++i) {
        auto* record = const_cast<CategoryRecord*>(CategoryAt(i));
        const uint16_t code = record->code;
        int slot = -1;
        uint16_t liveCode = 0;
        for (const VerticalSlot& v : kSpecialSlots) {
            if (v.dictCode == code) {
                slot = v.slot;
                liveCode = v.liveCode;
            }
        }
        if (slot < 0) {
            // 0xF040-0xF04F, and any other code of that form, by its low four bits.
            slot = kBracketSlotBase + (code & kLowNibble);
            liveCode = static_cast<uint16_t>(kBracketCodeBase + (code & kLowNibble));
            if (slot >= jocrdic::kVerticalForms) continue;
        }
        VerticalForms.category[slot] = CategoryTable[i];
        VerticalForms.mean[slot] = MeanTable[i];
        VerticalForms.peri[slot] = PeriMeanTable[i];
        record->code = liveCode;
    }
}

void SwitchDirectionForms(int direction) {
    const DirectionForms& set = direction == 1 ? VerticalForms : HorizontalForms;
    if (!CategoryTable || !set.category) return;
    for (int s = 0; s < jocrdic::kVerticalForms; ++s) {
        if (!set.category[s]) continue;  // nothing loaded
        const int c = kSlotCategories[s];
        CategoryTable[c] = set.category[s];
        MeanTable[c] = set.mean[s];
        PeriMeanTable[c] = set.peri[s];
    }
}
