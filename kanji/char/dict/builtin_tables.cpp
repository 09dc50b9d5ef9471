// Loader of jocrtab.dic (layout in builtin_table_format.h). The whole file
// is read into one block of the basis allocator, checked section by
// section, and the table pointers are set into a second block that holds
// the tables in memory order; any failure frees both and leaves every
// pointer null.
#include "kanji/char/dict/builtin_tables.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kanji/common/setup/category_services.h"
#include "platform/basis/files/path_kind.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/dict_dir.h"
#include "platform/basis/process/memory.h"

// The tables are shared globals that are either all unset or all set into one block, which the
// loader fills in two passes: Parse checks the file into growing vectors, then LoadBuiltinTables
// copies them into fixed memory and publishes the pointers. CategoryTable and CategoryCount must
// be filled first, since the file is checked against them. A reload or a free ends the life of
// every pointer taken from here earlier.
const uint16_t* HorizontalLists[jocrtab::kHorizontalBuckets] = {};
const uint16_t* VerticalLists[jocrtab::kVerticalBuckets] = {};
const uint16_t* DigitLatinLists[jocrtab::kDigitLatinLists] = {};
const CategoryBucketRow* CategoryBuckets = nullptr;
int CategoryBucketCount = 0;
const uint16_t* ClusterRefs = nullptr;
const uint32_t* ClusterOffsets = nullptr;
const uint16_t* ClusterMembers = nullptr;
const uint16_t* CommonCategories = nullptr;
int CommonCategoryCount = 0;
const uint8_t* BroadListMarks = nullptr;
const CompanionPair* CompanionPairs = nullptr;

namespace {
constexpr const char* kSource = "char/zokdic";
constexpr int kBadFile = 512;
constexpr int kNoMemory = 1;
constexpr long kMaxFileBytes = 16L << 20;

// Owns the memory behind every table pointer above, and being non-null is also what marks the
// tables as loaded.
void* g_block = nullptr;  // the tables in memory

struct Bad {
    int code;
};

// Big-endian reader over the file bytes; running past the end is a bad file.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    uint16_t U16() {
        Need(2);
        const uint16_t v = static_cast<uint16_t>((p_[at_] << 8) | p_[at_ + 1]);
        at_ += 2;
        return v;
    }
    // The high half is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated.
    uint32_t U32() {
        const uint32_t hi = U16();
        return (hi << 16) | U16();
    }
    void Bytes(void* out, size_t n) {
        Need(n);
        std::memcpy(out, p_ + at_, n);
        at_ += n;
    }
    bool AtEnd() const { return at_ == n_; }

private:
    // Since at_ never passes n_, the subtraction cannot wrap, whereas at_ + k could for a huge k.
    void Need(size_t k) {
        if (n_ - at_ < k) throw Bad{kBadFile};
    }
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
};

// The u16 words of all tables in memory order, with the start of each.
struct Layout {
    std::vector<uint16_t> words;
    // Starts are kept as positions in words, not as pointers, because the vector moves its storage
    // as it grows.
    size_t lists[jocrtab::kHorizontalBuckets + jocrtab::kVerticalBuckets + jocrtab::kDigitLatinLists] = {};
    size_t refs = 0, members = 0, common = 0;
    std::vector<uint32_t> offsets;
    std::vector<CategoryBucketRow> buckets;
    std::vector<CompanionPair> pairs;
    int commonCount = 0;
};

// The cast is sound because LoadBuiltinTables returns early unless the category count exceeds the
// vertical forms, so limit is at least 1.
void CheckCategory(uint32_t index, int limit) {
    if (index >= static_cast<uint32_t>(limit)) {
        ZOK_LOG(kSource, "jocrtab.dic names category %u outside the dictionary\n", index);
        throw Bad{kBadFile};
    }
}

Layout Parse(Reader& in, int n, uint32_t fingerprint) {
    Layout l;
    char magic[sizeof jocrtab::kMagic];
    in.Bytes(magic, sizeof magic);
    if (std::memcmp(magic, jocrtab::kMagic, sizeof magic) != 0) throw Bad{kBadFile};
    if (in.U16() != n || in.U32() != fingerprint) {
        ZOK_LOG(kSource, "jocrtab.dic was made for another dictionary\n");
        throw Bad{kBadFile};
    }
    // The vertical forms at the end of the dictionary may not be named by any table, so the bound
    // is the count without them.
    const int limit = n - kVerticalFormCategories;
    // File order fills the starts: horizontal 0-14, vertical 15-29, digit and Latin 30-43. An
    // empty list still gets its end mark, so lists of length 2 and 0 take four words and start at
    // 0 and 3. The mark cannot be mistaken for a member, because 0xFFFF never passes
    // CheckCategory.
    for (size_t& start : l.lists) {
        start = l.words.size();
        const uint16_t length = in.U16();
        for (int k = 0; k < length; ++k) {
            const uint16_t c = in.U16();
            CheckCategory(c, limit);
            l.words.push_back(c);
        }
        l.words.push_back(jocrtab::kListEnd);
    }
    const int bucketCount = in.U16();
    if (bucketCount > limit) throw Bad{kBadFile};
    for (int k = 0; k < bucketCount; ++k) {
        CategoryBucketRow row;
        row.code = in.U16();
        row.mask = in.U16();
        l.buckets.push_back(row);
    }
    if (in.U16() != jocrtab::kClusters) throw Bad{kBadFile};
    l.refs = l.words.size();
    for (int k = 0; k < jocrtab::kClusters * jocrtab::kClusterRefBytes; ++k) {
        const uint16_t v = in.U16();
        // References must fit a byte for ClusterDistance to fit 16 bits: the largest difference is
        // 255, and 64 squares of it divided by 64 give 65025.
        if (v > 0xFF) throw Bad{kBadFile};
        l.words.push_back(v);
    }
    for (int k = 0; k <= jocrtab::kClusters; ++k) {
        l.offsets.push_back(in.U32());
        // Cluster k owns the members from offsets[k] up to offsets[k + 1], so offsets start at 0
        // and may not fall; two equal neighbours mean an empty cluster.
        if (k == 0 ? l.offsets[0] != 0 : l.offsets[k] < l.offsets[k - 1]) throw Bad{kBadFile};
    }
    if (l.offsets.back() > 0x100000u) throw Bad{kBadFile};
    l.members = l.words.size();
    for (uint32_t k = 0; k < l.offsets.back(); ++k) {
        const uint16_t c = in.U16();
        CheckCategory(c, limit);
        l.words.push_back(c);
    }
    // This list has no end mark, so readers must go by its count.
    l.commonCount = in.U16();
    l.common = l.words.size();
    for (int k = 0; k < l.commonCount; ++k) {
        const uint16_t c = in.U16();
        CheckCategory(c, limit);
        l.words.push_back(c);
    }
    const uint32_t pairs = in.U32();
    if (pairs > 0x100000u) throw Bad{kBadFile};
    for (uint32_t k = 0; k < pairs; ++k) {
        const uint16_t a = in.U16(), b = in.U16();
        CheckCategory(a, limit);
        CheckCategory(b, limit);
        l.pairs.push_back(CompanionPair{static_cast<int16_t>(a), b});
    }
    // The closing -1 cannot clash with a real pair: LoadCategories caps the count at 3999, so a
    // checked category stays positive or zero as int16_t.
    l.pairs.push_back(CompanionPair{-1, 0});
    if (!in.AtEnd()) throw Bad{kBadFile};
    return l;
}

void ClearPointers() {
    for (auto& p : HorizontalLists) p = nullptr;
    for (auto& p : VerticalLists) p = nullptr;
    for (auto& p : DigitLatinLists) p = nullptr;
    CategoryBuckets = nullptr;
    CategoryBucketCount = 0;
    ClusterRefs = nullptr;
    ClusterOffsets = nullptr;
    ClusterMembers = nullptr;
    CommonCategories = nullptr;
    CommonCategoryCount = 0;
    CompanionPairs = nullptr;
    BroadListMarks = nullptr;
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
}  // namespace

bool BuiltinTablesLoaded() { return g_block != nullptr; }

// Pointers are cleared before the block goes, so none is left aimed at freed memory.
void FreeBuiltinTables() {
    ClearPointers();
    ZOK2MemFree(g_block);
    g_block = nullptr;
}

// Old tables are dropped before anything can fail, so a refused or absent file never leaves those
// of a previous dictionary in use.
int LoadBuiltinTables() {
    FreeBuiltinTables();
    if (!CategoryTable || CategoryCount <= kVerticalFormCategories) return 0;
    const std::string dir = basis::DictionaryDirUtf8();
    const std::string path = dir.empty() ? jocrtab::kFileName : dir + "/" + jocrtab::kFileName;
    // A pipe or device under the table's name would block the open.
    const basis::PathKind kind = basis::KindOfPath(path.c_str());
    // An empty file is opened on purpose: its size of 0 is then refused as a bad file, while an
    // absent one counts as success.
    std::unique_ptr<FILE, FileCloser> f(
        kind == basis::PathKind::kFile || kind == basis::PathKind::kEmptyFile ? std::fopen(path.c_str(), "rb") : nullptr);
    if (!f) {
        ZOK_LOG(kSource, "no %s: the classifier compares every category\n", path.c_str());
        return 0;
    }
    // Declared outside the try so that both handlers can free it; it is set back to null once
    // freed, or a later throw would free it twice.
    uint8_t* bytes = nullptr;
    try {
        if (std::fseek(f.get(), 0, SEEK_END) != 0) throw Bad{kBadFile};
        const long size = std::ftell(f.get());
        if (size <= 0 || size > kMaxFileBytes || std::fseek(f.get(), 0, SEEK_SET) != 0) throw Bad{kBadFile};
        bytes = static_cast<uint8_t*>(ZOK2MemAlloc(static_cast<size_t>(size)));
        if (!bytes) throw Bad{kNoMemory};
        if (std::fread(bytes, 1, static_cast<size_t>(size), f.get()) != static_cast<size_t>(size)) throw Bad{kBadFile};
        std::vector<uint16_t> codes(CategoryCount);
        for (int i = 0; i < CategoryCount; ++i) codes[i] = CategoryCode(i);
        Reader in(bytes, static_cast<size_t>(size));
        const Layout l = Parse(in, CategoryCount, jocrtab::Fingerprint(codes.data(), CategoryCount));
        ZOK2MemFree(bytes);
        bytes = nullptr;
        // One block: offsets, bucket rows, pairs, the u16 words, then the
        // broad-list marks.
        const size_t offsetBytes = l.offsets.size() * sizeof(uint32_t);
        const size_t rowBytes = l.buckets.size() * sizeof(CategoryBucketRow);
        const size_t pairBytes = l.pairs.size() * sizeof(CompanionPair);
        const size_t wordBytes = l.words.size() * sizeof(uint16_t);
        const size_t markBytes = static_cast<size_t>(CategoryCount);
        // The parts run from the strictest alignment to the loosest, 32-bit offsets, then 16-bit
        // fields, then bytes, so they need no padding between them.
        g_block = ZOK2MemAlloc(offsetBytes + rowBytes + pairBytes + wordBytes + markBytes);
        if (!g_block) throw Bad{kNoMemory};
        uint8_t* at = static_cast<uint8_t*>(g_block);
        auto* offsets = reinterpret_cast<uint32_t*>(at);
        std::memcpy(offsets, l.offsets.data(), offsetBytes);
        at += offsetBytes;
        auto* rows = reinterpret_cast<CategoryBucketRow*>(at);
        std::memcpy(rows, l.buckets.data(), rowBytes);
        at += rowBytes;
        auto* pairs = reinterpret_cast<CompanionPair*>(at);
        std::memcpy(pairs, l.pairs.data(), pairBytes);
        at += pairBytes;
        auto* words = reinterpret_cast<uint16_t*>(at);
        std::memcpy(words, l.words.data(), wordBytes);
        auto* marks = at + wordBytes;
        std::memset(marks, 0, markBytes);
        // k runs on through all three loops, which must keep the order in which Parse stored the
        // starts.
        size_t k = 0;
        for (auto& p : HorizontalLists) p = words + l.lists[k++];
        for (auto& p : VerticalLists) p = words + l.lists[k++];
        for (auto& p : DigitLatinLists) p = words + l.lists[k++];
        CategoryBuckets = rows;
        CategoryBucketCount = static_cast<int>(l.buckets.size());
        ClusterRefs = words + l.refs;
        ClusterOffsets = offsets;
        ClusterMembers = words + l.members;
        CommonCategories = words + l.common;
        CommonCategoryCount = l.commonCount;
        CompanionPairs = pairs;
        // Each broad list sets its own bit, so a category in both ends with 3. Members were
        // checked against the count, which keeps the writes inside marks.
        for (const uint16_t* p = HorizontalLists[jocrtab::kBroadBucket]; *p != jocrtab::kListEnd; ++p)
            marks[*p] |= kHorizontalBroadMark;
        for (const uint16_t* p = VerticalLists[jocrtab::kBroadBucket]; *p != jocrtab::kListEnd; ++p)
            marks[*p] |= kVerticalBroadMark;
        BroadListMarks = marks;
        return 0;
    } catch (const Bad& b) {
        ZOK2MemFree(bytes);
        FreeBuiltinTables();
        ZOK_LOG(kSource, "%s refused (%d)\n", path.c_str(), b.code);
        return b.code;
    } catch (...) {
        // Reached when a vector or string cannot grow, hence the out-of-memory code.
        ZOK2MemFree(bytes);
        FreeBuiltinTables();
        return kNoMemory;
    }
}
