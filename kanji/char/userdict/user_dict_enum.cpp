// Enumeration of the registered user characters for the host, in code
// order (item by item, each item's patterns in turn) or in registration
// order (index entry by index entry). Cursor 0 starts and becomes -1, -1
// gives the next record, any other value positions the enumeration there.
// The positions persist between calls and survive edits, so each step is
// checked against the tables as they are now.
#include <cstring>

#include "kanji/char/userdict/user_dict.h"
#include "kanji/common/recovery/export_guard.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "char/userdic";
constexpr int kStart = 0;
constexpr int kNext = -1;

struct CodeOrderState {
    int item = 0;      // current item
    int returned = 0;  // patterns of the item returned so far
};
CodeOrderState g_codeOrder;
int g_dateEntry = -1;  // current index entry

void Fill(ZOK_UDICT_Info* out, const udict::Pattern& p, int itemPosition, int32_t time) {
    out->code = p.code;
    std::memcpy(out->pattern, p.bits, sizeof out->pattern);
    std::memcpy(out->mesh, p.mesh, sizeof out->mesh);
    out->itemPosition = itemPosition;
    out->time = time;
    out->userValue = p.userValue;
}

int32_t FirstTimeOf(int pattern) {
    for (int e = 0; e < udict::g_dict.index.count; ++e)
        if (udict::g_dict.index.records[e].pattern == pattern) return udict::g_dict.index.records[e].time;
    return 0;
}

// Item holding the c-th pattern in code order, or -1.
int ItemHolding(int c) {
    if (c < 0) return -1;
    int before = 0;
    for (int i = 0; i < udict::g_dict.items.count - 1; ++i) {
        const int count = udict::g_dict.items.records[i].count;
        if (c < before + count) return i;
        before += count;
    }
    return -1;
}
}  // namespace

ZOK_API int ZOK2CharUserGetRec(int* cursor, ZOK_UDICT_Info* out) {
    return udict::TracedExport(kSource, "ZOK2CharUserGetRec", udict::kEnd, [&]() -> int {
        ZOK_LOG(kSource, "ZOK2CharUserGetRec 実行中…\n");
        if (!cursor || !out) return udict::kBadArgument;
        const udict::Dictionary& d = udict::g_dict;
        if (!d.Loaded() || d.items.count <= 1) return udict::kEnd;
        const int lastItem = d.items.count - 1;  // the sentinel
        const int c = *cursor;
        if (c == kStart) {
            g_codeOrder = CodeOrderState{};
            *cursor = kNext;
        } else if (c == kNext) {
            if (g_codeOrder.item >= 0 && g_codeOrder.item < lastItem &&
                g_codeOrder.returned >= d.items.records[g_codeOrder.item].count) {
                ++g_codeOrder.item;
                g_codeOrder.returned = 0;
            }
        } else {
            const int item = ItemHolding(c);
            if (item < 0) return udict::kEnd;
            g_codeOrder = CodeOrderState{item, 0};
            *cursor = kNext;
        }
        if (g_codeOrder.item < 0 || g_codeOrder.item >= lastItem) return udict::kEnd;
        const udict::Item& item = d.items.records[g_codeOrder.item];
        if (g_codeOrder.returned >= item.count) return udict::kEnd;
        const int pattern = item.first + g_codeOrder.returned;
        if (pattern < 0 || pattern >= d.patterns.count) return udict::kEnd;
        ++g_codeOrder.returned;
        Fill(out, d.patterns.records[pattern], g_codeOrder.item, FirstTimeOf(pattern));
        return udict::kOk;
    });
}

ZOK_API int ZOK2CharUserGetRecDate(int* cursor, ZOK_UDICT_Info* out) {
    return udict::TracedExport(kSource, "ZOK2CharUserGetRecDate", udict::kEnd, [&]() -> int {
        ZOK_LOG(kSource, "ZOK2CharUserGetRecDate 実行中…\n");
        if (!cursor || !out) return udict::kBadArgument;
        const udict::Dictionary& d = udict::g_dict;
        if (!d.index.records || d.items.count <= 1) return udict::kEnd;
        const int c = *cursor;
        int entry = 0;
        if (c == kStart) {
            *cursor = kNext;
        } else if (c == kNext) {
            entry = g_dateEntry + 1;
        } else {
            entry = c;
            *cursor = kNext;
        }
        if (entry < 0 || entry >= d.index.count) return udict::kEnd;
        g_dateEntry = entry;
        const udict::IndexEntry& e = d.index.records[entry];
        if (e.pattern < 0 || e.pattern >= d.patterns.count) return udict::kEnd;
        Fill(out, d.patterns.records[e.pattern], e.item, e.time);
        return udict::kOk;
    });
}
