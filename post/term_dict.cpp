// Special-term dictionaries: up to 38 optional files under "exdic", enabled
// by two bit masks (low: dictionaries 0-31, high: 32-37). The header and the
// index are big-endian, the word cells little-endian. A failed load unloads
// every dictionary and clears both masks.
#include "post/term_dict.h"

#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/dict_dir.h"
#include "platform/basis/process/memory.h"
#include "post/byte_reader.h"
#include "post/path_format.h"
#include "post/post_api.h"
#include "post/post_status.h"

namespace post {

// The four tables in it are allocated and freed as a set, so code here tests SlotsReady() before
// indexing any of them.
TermDictSet g_terms;

namespace {

constexpr const char* kSource = "post/jpostsp";
constexpr uint64_t kTermHeaderSkip = 12;  // bytes before the sizes, not read

// A file's position is its dictionary number and so its mask bit; reordering the names would
// change what existing masks select.
const wchar_t* const kTermFiles[kTermDictCount] = {
    L"tdxcad.dic", L"tdxlan.dic", L"tdxint.dic", L"tdxene.dic", L"tdxgas.dic", L"tdxtel.dic", L"tdxpcm.dic",
    L"tdxbus.dic", L"tdxpla.dic", L"tdxmac.dic", L"tdxrad.dic", L"tdxmed.dic", L"tdxche.dic", L"tdxsci.dic",
    L"tdxenv.dic", L"tdxmah.dic", L"tdxwea.dic", L"tdxmin.dic", L"tdxfin.dic", L"tdxmil.dic", L"tdxmea.dic",
    L"tdxcon.dic", L"tdxnuc.dic", L"tdxopt.dic", L"tdxaer.dic", L"tdxedp.dic", L"tdxbio.dic", L"tdxtex.dic",
    L"tdxshi.dic", L"tdxrai.dic", L"tdxele.dic", L"tdxsmi.dic", L"tdxapl.dic", L"tdxphy.dic", L"tdxlos.dic",
    L"tdxmis.dic", L"tdxlaw.dic", L"tdxcar.dic",
};

// n must be 0 to 37. Dictionary 35 is bit 3 of high; the split also avoids shifting a 32-bit value
// by 32 or more, which is undefined.
bool Bit(uint32_t high, uint32_t low, int n) { return n < 32 ? (low >> n & 1) : (high >> (n - 32) & 1); }

bool SlotsReady() { return g_terms.lists && g_terms.indexes && g_terms.counts && g_terms.cellCounts; }

// Frees the slot tables only. Loaded dictionaries must be unloaded first, because their pointers
// are lost with the tables. Resetting g_terms clears the masks too.
void FreeSlots() {
    ZOK2MemFree(g_terms.lists);
    ZOK2MemFree(g_terms.indexes);
    ZOK2MemFree(g_terms.counts);
    ZOK2MemFree(g_terms.cellCounts);
    g_terms = TermDictSet{};
}

// Call only when no tables exist, since the pointers are overwritten. Zeroed memory matters: a
// count of 0 marks a slot as not loaded. If one allocation fails, the others are given back.
int AllocSlots() {
    g_terms.lists = static_cast<uint16_t**>(ZOK2MemCalloc(kTermDictCount, sizeof(uint16_t*)));
    g_terms.indexes = static_cast<IndexEntry**>(ZOK2MemCalloc(kTermDictCount, sizeof(IndexEntry*)));
    g_terms.counts = static_cast<uint32_t*>(ZOK2MemCalloc(kTermDictCount, sizeof(uint32_t)));
    g_terms.cellCounts = static_cast<uint32_t*>(ZOK2MemCalloc(kTermDictCount, sizeof(uint32_t)));
    if (SlotsReady()) return kOk;
    FreeSlots();
    return kMemory;
}

// Visits every slot, not just the masked ones, so it also catches dictionaries loaded by a
// selection that has not stored its masks yet.
void UnloadAll() {
    for (int n = 0; n < kTermDictCount; ++n) UnloadTermDict(n);
    g_terms.lowMask = g_terms.highMask = 0;
}

// On failure the blocks may already be allocated; they stay in list for the caller to free.
int ReadTermFile(ByteReader& in, WordList& list) {
    uint32_t w, i, unused;
    if (!in.Seek(kTermHeaderSkip)) return kFileError;
    // w and i are byte sizes: two bytes per cell, eight per index entry. With w = 10 and i = 16
    // the file holds 5 cells and 2 entries.
    if (!in.ReadU32(w) || !in.ReadU32(i) || !in.ReadU32(unused)) return kFileError;
    // Sizes must fit the file before anything is allocated for them.
    if (w % 2 || i % 8 || static_cast<uint64_t>(w) + i > in.Left()) return kFileError;
    // An empty section still requests a small block, so a null pointer can be taken as out of
    // memory.
    list.cells = static_cast<uint16_t*>(ZOK2MemAlloc(w ? w : 2));
    list.index = static_cast<IndexEntry*>(ZOK2MemAlloc(i ? i : 8));
    if (!list.cells || !list.index) return kMemory;
    if (!in.ReadU16LeArray(list.cells, w / 2)) return kFileError;
    list.cellCount = w / 2;
    if (!ReadIndexEntries(in, list.index, i / 8)) return kFileError;
    list.entryCount = i / 8;
    return CountedBucketsValid(list, kWordHeaderCells) ? kOk : kFileError;
}

}  // namespace

// The mask bit alone is not enough: a dictionary whose index has no entries counts as disabled.
bool TermDictEnabled(int n) {
    return SlotsReady() && n >= 0 && n < kTermDictCount && Bit(g_terms.highMask, g_terms.lowMask, n) &&
           g_terms.counts[n] > 0;
}

// Reads into a local list first, so a failure leaves whatever slot n held untouched. The masks are
// the business of ZOK2SetSpecialTermDict.
int LoadTermDict(int n) {
    if (!SlotsReady() || n < 0 || n >= kTermDictCount) return kMemory;
    wchar_t path[kWidePathMax];
    const wchar_t* dir = ZOK2GetZOK_DICT_DIR();
    if (!FormatWidePath(path, kWidePathMax, L"%ls%lcexdic%lc%ls", dir ? dir : L"", kPathSeparator, kPathSeparator,
                        kTermFiles[n]))
        return kTermFileMissing;
    ByteReader in(WidePathToUtf8(path));
    if (!in.IsOpen()) return kTermFileMissing;
    WordList list;
    const int rc = ReadTermFile(in, list);
    if (rc != kOk) {
        ZOK2MemFree(list.cells);
        ZOK2MemFree(list.index);
        ZOK_LOG(kSource, "%d\n", rc);
        return rc;
    }
    // Release the slot's old blocks before their pointers are overwritten; from here the slot owns
    // the new ones.
    UnloadTermDict(n);
    g_terms.lists[n] = list.cells;
    g_terms.indexes[n] = list.index;
    g_terms.counts[n] = list.entryCount;
    g_terms.cellCounts[n] = list.cellCount;
    return kOk;
}

void UnloadTermDict(int n) {
    if (!SlotsReady() || n < 0 || n >= kTermDictCount) return;
    ZOK2MemFree(g_terms.lists[n]);
    ZOK2MemFree(g_terms.indexes[n]);
    // Cleared so that a second unload cannot free the same blocks again, and lookups see the slot
    // as empty.
    g_terms.lists[n] = nullptr;
    g_terms.indexes[n] = nullptr;
    g_terms.counts[n] = 0;
    g_terms.cellCounts[n] = 0;
}

// Returns -1 for a bad number or an unloaded slot. The masks are not consulted here.
int FindTermWordKey(uint16_t code, int n) {
    if (!SlotsReady() || n < 0 || n >= kTermDictCount || g_terms.counts[n] == 0) return -1;
    return FindKey(g_terms.indexes[n], g_terms.counts[n], code);
}

}  // namespace post

using namespace post;

ZOK_API int ZOKInitSPDict() {
    try {
        if (SlotsReady()) return kOk;
        return AllocSlots();
    } catch (...) {
        return kMemory;
    }
}

// Order matters: the dictionaries are reached through the slot tables, so they go first.
ZOK_API int ZOKFreeSPDict() {
    try {
        if (SlotsReady()) UnloadAll();
        FreeSlots();
        return kOk;
    } catch (...) {
        return kOk;
    }
}

ZOK_API int ZOK2SetSpecialTermDict(int highMask, int lowMask) {
    try {
        // Selecting before the slot tables exist: they are made here.
        if (!SlotsReady() && AllocSlots() != kOk) return kMemory;
        const uint32_t high = static_cast<uint32_t>(highMask), low = static_cast<uint32_t>(lowMask);
        // Only differences are acted on. Going from low mask 3 to 6 unloads dictionary 0, keeps 1
        // without rereading it, and loads 2.
        for (int n = 0; n < kTermDictCount; ++n) {
            const bool before = Bit(g_terms.highMask, g_terms.lowMask, n);
            const bool wanted = Bit(high, low, n);
            if (before && !wanted) {
                UnloadTermDict(n);
            } else if (wanted && !before) {
                const int rc = LoadTermDict(n);
                if (rc != kOk) {
                    UnloadAll();
                    return rc;
                }
            }
        }
        // Stored only after every load succeeded, since the loop compares against the old masks.
        // Bits above 5 of high name no dictionary and are dropped.
        g_terms.lowMask = low;
        g_terms.highMask = high & 0x3F;
        return kOk;
    } catch (...) {
        UnloadAll();
        return kMemory;
    }
}
