// The three in-memory tables of the user character dictionary and their
// edits. Patterns are appended in registration order; items are kept in
// code order and point at their patterns; the last item is the sentinel,
// whose first pattern is always the pattern count. Each table keeps a byte
// capacity and grows by a fixed step before a registration finds it full.
#include <cstring>

#include "kanji/char/userdict/user_dict.h"
#include "platform/basis/process/memory.h"

namespace udict {

Dictionary g_dict;

namespace {
template <typename T>
bool AllocateTable(Table<T>& table, size_t bytes) {
    table.records = static_cast<T*>(ZOK2MemCalloc(1, bytes));
    table.count = 0;
    table.capacityBytes = table.records ? bytes : 0;
    return table.records != nullptr;
}

template <typename T>
void FreeTable(Table<T>& table) {
    ZOK2MemFree(table.records);
    table = Table<T>{};
}

// Grows the table by `step` bytes when one more record would reach its
// capacity; on failure the table is left as it was.
template <typename T>
bool GrowTable(Table<T>& table, size_t step) {
    if (static_cast<size_t>(table.count + 1) * sizeof(T) < table.capacityBytes) return true;
    const size_t bytes = table.capacityBytes + step;
    void* grown = ZOK2MemReAlloc(table.records, bytes);
    if (!grown) return false;
    table.records = static_cast<T*>(grown);
    std::memset(reinterpret_cast<uint8_t*>(grown) + table.capacityBytes, 0, step);
    table.capacityBytes = bytes;
    return true;
}

Item& Sentinel() { return g_dict.items.records[g_dict.items.count - 1]; }
}  // namespace

bool AllocateTables(int n, int k, int m) {
    FreeTables();
    const bool ok = AllocateTable(g_dict.patterns, static_cast<size_t>(n) * sizeof(Pattern) + kPatternGrowBytes) &&
                    AllocateTable(g_dict.items, static_cast<size_t>(k) * sizeof(Item) + kItemGrowBytes) &&
                    AllocateTable(g_dict.index, static_cast<size_t>(m) * sizeof(IndexEntry) + kIndexGrowBytes);
    if (!ok) FreeTables();
    return ok;
}

void FreeTables() {
    FreeTable(g_dict.patterns);
    FreeTable(g_dict.items);
    FreeTable(g_dict.index);
}

void ResetToEmpty() {
    g_dict.patterns.count = 0;
    g_dict.index.count = 0;
    g_dict.items.count = 1;
    g_dict.items.records[0] = Item{kSentinelCode, 0, 0};
}

int GrowForOneMore() {
    if (!GrowTable(g_dict.patterns, kPatternGrowBytes)) return kNoMemory;
    if (!GrowTable(g_dict.items, kItemGrowBytes)) return kNoMemory;
    if (!GrowTable(g_dict.index, kIndexGrowBytes)) return kNoMemory;
    return kOk;
}

void AddPattern(uint16_t code, const uint8_t* mesh, const uint8_t* rows, int bytesPerRow, int rowCount, int order,
                int* position, int32_t userValue, int32_t time) {
    Table<Item>& items = g_dict.items;
    const int sentinel = items.count - 1;
    int j = sentinel;
    for (int i = 0; i < sentinel; ++i) {
        if (items.records[i].code > code) {
            j = i;
            break;
        }
    }
    std::memmove(&items.records[j + 1], &items.records[j], static_cast<size_t>(items.count - j) * sizeof(Item));
    ++items.count;
    for (int e = 0; e < g_dict.index.count; ++e)
        if (g_dict.index.records[e].item >= j) ++g_dict.index.records[e].item;
    const int p = Sentinel().first;
    items.records[j] = Item{code, 1, p};
    ++Sentinel().first;

    Pattern& pattern = g_dict.patterns.records[p];
    std::memset(&pattern, 0, sizeof(Pattern));
    pattern.code = code;
    pattern.userValue = userValue;
    std::memcpy(pattern.mesh, mesh, kMeshBytes);
    const int copyBytes = bytesPerRow < kPatternRowBytes ? bytesPerRow : kPatternRowBytes;
    const int copyRows = rowCount < kPatternRows ? rowCount : kPatternRows;
    for (int r = 0; rows && r < copyRows; ++r)
        std::memcpy(&pattern.bits[r * kPatternRowBytes], rows + static_cast<size_t>(r) * bytesPerRow,
                    static_cast<size_t>(copyBytes));
    ++g_dict.patterns.count;

    g_dict.index.records[g_dict.index.count++] = IndexEntry{j, p, time};
    if (!position) return;
    if (order != 0) {
        *position = g_dict.index.count - 1;
        return;
    }
    int before = 0;
    for (int i = 0; i < j; ++i) before += items.records[i].count;
    *position = before;
}

void DeleteItemPattern(int i) {
    Table<Item>& items = g_dict.items;
    Table<Pattern>& patterns = g_dict.patterns;
    Table<IndexEntry>& index = g_dict.index;
    const int p = items.records[i].first;
    std::memmove(&patterns.records[p], &patterns.records[p + 1],
                 static_cast<size_t>(patterns.count - p - 1) * sizeof(Pattern));
    --patterns.count;

    if (--items.records[i].count == 0) {
        std::memmove(&items.records[i], &items.records[i + 1], static_cast<size_t>(items.count - i - 1) * sizeof(Item));
        --items.count;
        for (int e = 0; e < index.count; ++e)
            if (index.records[e].item > i) --index.records[e].item;
        if (items.count == 1) items.records[0].first = 0;
    }
    for (int k = 0; k < items.count; ++k)
        if (items.records[k].first > p) --items.records[k].first;

    int write = 0;
    bool removed = false;
    for (int e = 0; e < index.count; ++e) {
        IndexEntry entry = index.records[e];
        if (entry.pattern == p && !removed) {
            removed = true;
            continue;
        }
        if (entry.pattern > p) --entry.pattern;
        index.records[write++] = entry;
    }
    index.count = write;
}

bool TablesConsistent() {
    const int n = g_dict.patterns.count, k = g_dict.items.count;
    if (k < 1) return false;
    // Every real item holds at least one pattern inside the table; the
    // sentinel holds none and points just past the last pattern, where the
    // next registration goes.
    for (int i = 0; i < k - 1; ++i) {
        const Item& item = g_dict.items.records[i];
        if (item.count < 1 || item.first < 0 || static_cast<int64_t>(item.first) + item.count > n) return false;
    }
    const Item& sentinel = g_dict.items.records[k - 1];
    if (sentinel.count != 0 || sentinel.first != n) return false;
    // Every entry names a real item (never the sentinel) and a pattern; the
    // edits shift these numbers by one, so an unchecked one could overflow.
    for (int e = 0; e < g_dict.index.count; ++e) {
        const IndexEntry& entry = g_dict.index.records[e];
        if (entry.pattern < 0 || entry.pattern >= n) return false;
        if (entry.item < 0 || entry.item >= k - 1) return false;
    }
    return true;
}

}  // namespace udict
