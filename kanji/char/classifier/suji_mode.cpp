// The numeric-mode set and its bucket lists. A list holds up to 99
// category indices and the end mark; the 100th slot takes an index only
// when the list is otherwise full, and readers stop after 100 entries
// whether or not an end mark follows.
#include "kanji/char/classifier/suji_mode.h"

#include <algorithm>
#include <iterator>

#include "kanji/char/dict/builtin_tables.h"
#include "platform/basis/process/debug_log.h"

// Codes stay packed at the front in order of addition, with kSujiEmpty behind them.
uint16_t SujiModeChars[kSujiModeMax];
uint8_t SujiModeCount = 0;
// The entries are row numbers of CategoryBuckets, not character codes.
uint16_t SujiBucketLists[15][kSujiModeMax];

namespace {
constexpr int kSetFull = 520;
constexpr int kUnknownCode = 521;
constexpr int kNotSet = 522;
constexpr int kAlreadySet = 524;
constexpr int kBuckets = 15;

// Full-width digits 0-9, then ，．：‐.
constexpr uint16_t kDefaultSet[] = {0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255,
                                    0x8256, 0x8257, 0x8258, 0x8143, 0x8144, 0x8146, 0x815D};

// Scans all the slots whatever the count, so a search for kSujiEmpty yields the first free slot.
int SetPosition(uint16_t code) {
    for (int i = 0; i < kSujiModeMax; ++i)
        if (SujiModeChars[i] == code) return i;
    return -1;
}

// First row of CategoryBuckets with the code: its category index, or -1.
int BucketRow(uint16_t code) {
    if (!CategoryBuckets) return -1;
    for (int i = 0; i < CategoryBucketCount; ++i)
        if (CategoryBuckets[i].code == code) return i;
    return -1;
}

void ClearAll() {
    SujiModeCount = 0;
    std::fill(std::begin(SujiModeChars), std::end(SujiModeChars), kSujiEmpty);
    for (auto& list : SujiBucketLists) std::fill(std::begin(list), std::end(list), kSujiEmpty);
}

int AddDefaultSet() {
    int first = 0;
    for (uint16_t code : kDefaultSet) {
        // A failed addition doesn't stop the loop; the later characters are still tried, and the
        // first failure is the one reported.
        const int status = ZOKAddCharInSujiMode(code);
        if (status != 0 && first == 0) first = status;
    }
    return first;
}
}  // namespace

int SujiListLength(int bucket) {
    if (bucket < 0 || bucket >= kBuckets) return 0;
    int n = 0;
    while (n < kSujiModeMax && SujiBucketLists[bucket][n] != kSujiEmpty) ++n;
    return n;
}

int InitSujiMode() {
    ClearAll();
    // Without the built-in tables the classifier never walks the lists.
    if (!CategoryBuckets) return 0;
    const int status = AddDefaultSet();
    if (status != 0) ZOK_LOG("char/zoksuji", "numeric mode: default set incomplete (%d)\n", status);
    return status;
}

ZOK_API int ZOKAddCharInSujiMode(uint16_t code) {
    try {
        // This test comes before the duplicate test, so with 100 characters set even a repeated
        // code returns 520, not 524.
        if (SujiModeCount >= kSujiModeMax) return kSetFull;
        if (SetPosition(code) >= 0) return kAlreadySet;
        const int row = BucketRow(code);
        if (row < 0) return kUnknownCode;
        // Static storage starts as zeros, not 0xFFFF, so before ClearAll has run no slot counts as
        // free. The check must precede the loop, which would otherwise change lists for a
        // character that can't be stored.
        if (SetPosition(kSujiEmpty) < 0) return kSetFull;  // never set up (no engine start yet)
        const uint16_t mask = CategoryBuckets[row].mask;
        const uint16_t category = static_cast<uint16_t>(row);
        bool taken = false;
        for (int k = 0; k < kBuckets; ++k) {
            if (!(mask & (1u << k))) continue;
            uint16_t* list = SujiBucketLists[k];
            // Only the first 99 slots are searched; a result of 99 means that they are all in use.
            const int end = static_cast<int>(std::find(list, list + kSujiListEntries, kSujiEmpty) - list);
            if (end < kSujiListEntries) {
                list[end] = category;
                // The mark stays within the array: the largest end is 98, which puts it in slot
                // 99, the last.
                list[end + 1] = kSujiEmpty;
                taken = true;
            } else if (!taken) {
                // A full list takes the index only if no lower-numbered bucket has taken it, while
                // later lists with room still do.
                list[kSujiListEntries] = category;
                taken = true;
            }
        }
        // A mask with none of bits 0 to 14 set ends here, with the set and the lists unchanged.
        if (!taken) return kUnknownCode;
        SujiModeChars[SetPosition(kSujiEmpty)] = code;
        ++SujiModeCount;
        return 0;
    } catch (...) {
        return kUnknownCode;
    }
}

ZOK_API int ZOKDelCharInSujiMode(uint16_t code) {
    try {
        if (SujiModeCount > kSujiModeMax) return kSetFull;
        const int at = SetPosition(code);
        // kSujiEmpty must be refused by value, since SetPosition finds it in any free slot.
        if (at < 0 || code == kSujiEmpty) return kNotSet;
        const int row = BucketRow(code);
        if (row < 0) return kUnknownCode;
        for (auto& list : SujiBucketLists) {
            // Removal closes the gap but leaves old values in the tail, which the fill turns into
            // end marks: 7, 9, 12 without 9 becomes 7, 12, then kSujiEmpty.
            uint16_t* end = std::remove(std::begin(list), std::end(list), static_cast<uint16_t>(row));
            std::fill(end, std::end(list), kSujiEmpty);
        }
        std::copy(SujiModeChars + at + 1, SujiModeChars + kSujiModeMax, SujiModeChars + at);
        // The shift leaves the last slot as it was, so in a full set the last code would stand
        // there twice without this.
        SujiModeChars[kSujiModeMax - 1] = kSujiEmpty;
        --SujiModeCount;
        return 0;
    } catch (...) {
        return kUnknownCode;
    }
}

ZOK_API int ZOKGetCharInfo(int* count, uint16_t* codes) {
    try {
        if (SujiModeCount > kSujiModeMax) return kSetFull;
        if (count) *count = SujiModeCount;
        // The caller's array needs room for 100 codes, as all slots are written whatever the
        // count.
        if (codes)
            for (int i = 0; i < kSujiModeMax; ++i) codes[i] = SujiModeChars[i] == kSujiEmpty ? 0 : SujiModeChars[i];
        return 0;
    } catch (...) {
        return kSetFull;
    }
}

ZOK_API int ZOKResetUserDefineChar() {
    try {
        // Each deletion moves the next code into slot 0, so the loop always takes the front one
        // and ends when the count reaches 0.
        while (SujiModeCount > 0 && SujiModeChars[0] != kSujiEmpty) {
            if (ZOKDelCharInSujiMode(SujiModeChars[0]) != 0) {
                ClearAll();  // a character the tables no longer know
                break;
            }
        }
        return AddDefaultSet();
    } catch (...) {
        return kUnknownCode;
    }
}

ZOK_API int ZOKResetAddChar() {
    try {
        // Without tables the additions fail and this returns 521, where InitSujiMode returns 0.
        ClearAll();
        return AddDefaultSet();
    } catch (...) {
        return kUnknownCode;
    }
}
