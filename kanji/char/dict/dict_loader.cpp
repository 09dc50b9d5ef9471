// Loader of the character dictionaries jocr1-3.dic. Every read is checked
// (a short read is a broken file: 512), the header's record shape must be
// the one this engine reads (K = 10 eigen weights, A = 49 mean bytes),
// every pre-screen position must index its feature, the last 21 codes
// must be the 21 vertical-form codes, each once, and the categories the
// rules name by index (category_anchors.h) must hold their codes. On any failure the files
// are closed, the blocks are freed and the tables left empty.
//
// The records are read many at a time: the category and peripheral records
// straight into their blocks (their layout is the file's, but for the
// category code, which is turned to the machine's order afterwards), the
// mean records a batch at a time into a buffer and decoded from there. A
// batch that ends short is still checked record by record up to the break,
// so a broken file is refused with the same message as one read singly.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "kanji/char/dict/category_anchors.h"
#include <initializer_list>

#include "kanji/char/dict/builtin_tables.h"
#include "kanji/char/dict/dict_tables.h"
#include "platform/basis/files/path_kind.h"
#include "platform/basis/files/block_read.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/dict_dir.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "char/zokdic";
constexpr int kOk = 0;
constexpr int kNoMemory = 1;
constexpr int kBadFile = 512;

struct LoadError {
    int code;
};

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

std::string DictPath(const char* name) {
    const std::string dir = basis::DictionaryDirUtf8();
    if (dir.empty()) return name;
    return dir + "/" + name;
}

File OpenDict(const char* name) {
    const std::string path = DictPath(name);
    // A pipe or device under a dictionary's name would block the open.
    const basis::PathKind kind = basis::KindOfPath(path.c_str());
    File f(kind == basis::PathKind::kFile || kind == basis::PathKind::kEmptyFile ? std::fopen(path.c_str(), "rb")
                                                                                  : nullptr);
    if (!f) {
        ZOK_LOG(kSource, "cannot open %s\n", path.c_str());
        throw LoadError{kBadFile};
    }
    return f;
}

void ReadExactly(FILE* f, void* buffer, size_t bytes, const char* what) {
    if (bytes == 0) return;
    if (std::fread(buffer, 1, bytes, f) != bytes) {
        ZOK_LOG(kSource, "short read of %s\n", what);
        throw LoadError{kBadFile};
    }
}

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

template <typename T>
T* AllocateZeroed(size_t count) {
    T* p = static_cast<T*>(ZOK2MemCalloc(count, sizeof(T)));
    if (!p) throw LoadError{kNoMemory};
    return p;
}

// The categories the rules name by index must hold their codes: every
// anchor that differs is logged, and any difference refuses the set. A
// count other than the layout's is only logged (anchors past it are not
// checked).
void CheckAnchors(int n) {
    if (n != kLayoutCategoryCount) {
        ZOK_LOG(kSource, "dictionary has %d categories, the rules expect %d\n", n, kLayoutCategoryCount);
    }
    bool differs = false;
    for (const CategoryAnchor& a : kCategoryAnchors) {
        if (a.index >= n) continue;
        const uint16_t code = CategoryAt(a.index)->code;
        if (code != a.code) {
            ZOK_LOG(kSource, "anchor category %d is 0x%04X, expected 0x%04X\n", a.index, code, a.code);
            differs = true;
        }
    }
    if (differs) throw LoadError{kBadFile};
}

// The last 21 codes must be 0xF040-0xF054, each exactly once.
void CheckVerticalCodes(int n) {
    bool seen[jocrdic::kVerticalForms] = {};
    for (int i = n - jocrdic::kVerticalForms; i < n; ++i) {
        const uint16_t code = CategoryAt(i)->code;
        if (code < jocrdic::kFirstVerticalCode || code > jocrdic::kLastVerticalCode ||
            seen[code - jocrdic::kFirstVerticalCode]) {
            ZOK_LOG(kSource, "category %d: 0x%04X is not a free vertical-form code\n", i, code);
            throw LoadError{kBadFile};
        }
        seen[code - jocrdic::kFirstVerticalCode] = true;
    }
}

// Reads up to count records of recordBytes into out; the number of whole
// records that arrived (count unless the file ends early).
size_t ReadRecords(FILE* f, void* out, size_t recordBytes, size_t count) {
    return count == 0 ? 0 : basis::ReadIntoBlock(out, recordBytes, count, f);
}

void ShortRead(const char* what) {
    ZOK_LOG(kSource, "short read of %s\n", what);
    throw LoadError{kBadFile};
}

void LoadCategories() {
    File first = OpenDict(jocrdic::kFileNames[0]);
    File second = OpenDict(jocrdic::kFileNames[1]);
    uint8_t header[jocrdic::kHeaderBytes];
    ReadExactly(first.get(), header, sizeof header, "the jocr1.dic header");
    CategoryCount = Be16(header);
    const uint16_t k = Be16(header + 2);
    const uint16_t a = Be16(header + 4);
    const int n = CategoryCount;
    if (n < jocrdic::kMinCategories || n > jocrdic::kMaxCategories) {
        ZOK_LOG(kSource, "category count %d out of range\n", n);
        throw LoadError{kBadFile};
    }
    if (k != jocrdic::kEigenCount || a != jocrdic::kMeanBytes) {
        ZOK_LOG(kSource, "record shape K=%u A=%u not supported\n", k, a);
        throw LoadError{kBadFile};
    }
    CategoryBlock = AllocateZeroed<CategoryRecord>(n);
    const size_t inFirst = std::min(n, jocrdic::kFirstFileRecords);
    const size_t inSecond = static_cast<size_t>(n) - inFirst;
    if (ReadRecords(first.get(), CategoryBlock, sizeof(CategoryRecord), inFirst) != inFirst) ShortRead("jocr1.dic");
    if (ReadRecords(second.get(), CategoryBlock + inFirst, sizeof(CategoryRecord), inSecond) != inSecond)
        ShortRead("jocr2.dic");
    for (int i = 0; i < n; ++i) {
        CategoryRecord& r = CategoryBlock[i];
        r.code = Be16(reinterpret_cast<const uint8_t*>(&r.code));
        CategoryTable[i] = &r.code;
    }
    for (int i = n; i < kMaxCategories; ++i) CategoryTable[i] = nullptr;
}

// One mean record from its file bytes, with its pre-screen positions checked.
void DecodeMean(const uint8_t* raw, int i) {
    MeanRecord& m = MeanBlock[i];
    std::memcpy(m.mean, raw, jocrdic::kMeshCells);
    m.unused = raw[jocrdic::kMeshCells];
    const uint8_t* p = raw + jocrdic::kMeanBytes + 1;
    m.meshWeight = Be16(p);
    for (int e = 0; e < jocrdic::kEigenCount; ++e) m.eigenWeight[e] = Be16(p + 2 + 2 * e);
    m.projection = Be16(p + 2 + 2 * jocrdic::kEigenCount);
    m.constant = Be16(p + 4 + 2 * jocrdic::kEigenCount);
    std::memcpy(m.screenPos, raw + jocrdic::kMeshScreenOffset, jocrdic::kScreenPositions);
    for (int k = 0; k < jocrdic::kScreenPositions; ++k) {
        if (m.screenPos[k] >= jocrdic::kMeshCells) {
            ZOK_LOG(kSource, "category %d: mesh pre-screen position %u out of range\n", i, m.screenPos[k]);
            throw LoadError{kBadFile};
        }
        MeshScreenRefs[i * jocrdic::kScreenPositions + k] = m.mean[m.screenPos[k]];
        MeshScreenPacks[i].pos[k] = m.screenPos[k];
        MeshScreenPacks[i].ref[k] = m.mean[m.screenPos[k]];
    }
    MeanTable[i] = &m;
}

void LoadMeans(FILE* f, int n) {
    constexpr size_t kBatch = 256;  // mean records per read
    MeanBlock = AllocateZeroed<MeanRecord>(n);
    basis::PrefaultBlock(MeanBlock, static_cast<size_t>(n) * sizeof(MeanRecord));
    MeshScreenRefs = AllocateZeroed<uint8_t>(static_cast<size_t>(n) * jocrdic::kScreenPositions);
    MeshScreenPacks = AllocateZeroed<ScreenPack>(n);
    static_assert(jocrdic::kMeanRecordBytes * kBatch <= 32768, "batch buffer on the stack");
    uint8_t batch[jocrdic::kMeanRecordBytes * kBatch];
    for (int start = 0; start < n;) {
        const size_t want = std::min<size_t>(kBatch, static_cast<size_t>(n - start));
        const size_t got = ReadRecords(f, batch, jocrdic::kMeanRecordBytes, want);
        for (size_t j = 0; j < got; ++j) DecodeMean(batch + j * jocrdic::kMeanRecordBytes, start + static_cast<int>(j));
        if (got != want) ShortRead("the jocr3.dic mean records");
        start += static_cast<int>(want);
    }
    for (int i = n; i < kMaxCategories; ++i) MeanTable[i] = nullptr;
}

// One peripheral record's pre-screen positions checked and referenced.
void CheckPeri(int i) {
    PeriRecord& r = PeriBlock[i];
    for (int k = 0; k < jocrdic::kScreenPositions; ++k) {
        if (r.screenPos[k] >= jocrdic::kPeriBytes) {
            ZOK_LOG(kSource, "category %d: peripheral pre-screen position %u out of range\n", i, r.screenPos[k]);
            throw LoadError{kBadFile};
        }
        PeriScreenRefs[i * jocrdic::kScreenPositions + k] = r.mean[r.screenPos[k]];
        PeriScreenPacks[i].pos[k] = r.screenPos[k];
        PeriScreenPacks[i].ref[k] = r.mean[r.screenPos[k]];
    }
    PeriMeanTable[i] = &r;
}

void LoadPeris(FILE* f, int n) {
    PeriBlock = AllocateZeroed<PeriRecord>(n);
    PeriScreenRefs = AllocateZeroed<uint8_t>(static_cast<size_t>(n) * jocrdic::kScreenPositions);
    PeriScreenPacks = AllocateZeroed<ScreenPack>(n);
    const size_t want = static_cast<size_t>(n);
    const size_t got = ReadRecords(f, PeriBlock, sizeof(PeriRecord), want);
    for (size_t i = 0; i < got; ++i) CheckPeri(static_cast<int>(i));
    if (got != want) ShortRead("the jocr3.dic peripheral records");
    for (int i = n; i < kMaxCategories; ++i) PeriMeanTable[i] = nullptr;
}

}  // namespace

void FreeJocrDics() {
    if (CategoryTable) {
        for (int i = 0; i < kMaxCategories; ++i) CategoryTable[i] = nullptr;
    }
    if (MeanTable) {
        for (int i = 0; i < kMaxCategories; ++i) MeanTable[i] = nullptr;
    }
    if (PeriMeanTable) {
        for (int i = 0; i < kMaxCategories; ++i) PeriMeanTable[i] = nullptr;
    }
    for (DirectionForms* forms : {&HorizontalForms, &VerticalForms}) {
        for (int s = 0; s < jocrdic::kVerticalForms; ++s) {
            if (forms->category) forms->category[s] = nullptr;
            if (forms->mean) forms->mean[s] = nullptr;
            if (forms->peri) forms->peri[s] = nullptr;
        }
    }
    FreeBuiltinTables();
    ZOK2MemFree(CategoryBlock);
    ZOK2MemFree(MeanBlock);
    ZOK2MemFree(PeriBlock);
    ZOK2MemFree(MeshScreenRefs);
    ZOK2MemFree(PeriScreenRefs);
    ZOK2MemFree(MeshScreenPacks);
    ZOK2MemFree(PeriScreenPacks);
    CategoryBlock = nullptr;
    MeanBlock = nullptr;
    PeriBlock = nullptr;
    MeshScreenRefs = nullptr;
    PeriScreenRefs = nullptr;
    MeshScreenPacks = nullptr;
    PeriScreenPacks = nullptr;
    CategoryCount = 0;
}

int LoadJocrDics() {
    if (!CategoryTable || !MeanTable || !PeriMeanTable || !HorizontalForms.category || !VerticalForms.category) {
        return kNoMemory;
    }
    FreeJocrDics();
    try {
        LoadCategories();
        const int n = CategoryCount;
        File third = OpenDict(jocrdic::kFileNames[2]);
        LoadMeans(third.get(), n);
        LoadPeris(third.get(), n);
        CheckVerticalCodes(n);
        CheckAnchors(n);
        // The tables' fingerprint covers the codes as stored, before the
        // vertical forms take their live codes.
        if (const int tables = LoadBuiltinTables(); tables != kOk) throw LoadError{tables};
        SetupDirectionForms();
        return kOk;
    } catch (const LoadError& e) {
        FreeJocrDics();
        return e.code;
    }
}
