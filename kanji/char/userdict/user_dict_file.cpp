// The user character dictionary file: a 12-byte header (pattern section
// bytes, item section bytes, index entry count), the pattern records, the
// items, the index entries and, when there are patterns, a trailer with the
// user values; every number big-endian, read and written field by field.
//
// Loading checks the header's sizes against the file's length before any
// table is allocated, so a corrupt header is refused rather than trusted.
// Saving lays the whole file out in memory and hands it to the support
// library's crash-safe replacement, so the old file stays whole whatever
// fails along the way.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "kanji/char/userdict/user_dict.h"
#include "platform/basis/files/byte_order.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/files/safe_replace.h"

namespace udict {
namespace {
constexpr const char* kSource = "char/userdic";
// The temporary file of a save: "utmp.rcg." and six characters of mkstemp.
constexpr const char* kTemporaryPrefix = "utmp.rcg.";
// Far above any real dictionary; keeps every count an int.
constexpr int64_t kMaxTableRecords = int64_t{1} << 24;

// Sequential big-endian reads; any short read makes ok() false for good.
class Reader {
public:
    explicit Reader(FILE* file) : file_(file) {}
    bool ok() const { return ok_; }
    bool Bytes(void* out, size_t size) {
        if (ok_ && std::fread(out, 1, size, file_) != size) ok_ = false;
        return ok_;
    }
    uint32_t U32() {
        uint8_t b[4] = {};
        Bytes(b, sizeof b);
        return basis::LoadU32Be(b);
    }
    uint16_t U16() {
        uint8_t b[2] = {};
        Bytes(b, sizeof b);
        return basis::LoadU16Be(b);
    }
    // True when nothing is left to read.
    bool AtEnd() {
        const int c = std::fgetc(file_);
        if (c == EOF) return true;
        std::ungetc(c, file_);
        return false;
    }

private:
    FILE* file_;
    bool ok_ = true;
};

// Big-endian writes into the file image.
class Writer {
public:
    void U32(uint32_t v) { basis::AppendU32Be(buffer_, v); }
    void U16(uint16_t v) { basis::AppendU16Be(buffer_, v); }
    void Bytes(const void* data, size_t size) { basis::AppendBytes(buffer_, data, size); }
    const std::vector<uint8_t>& data() const { return buffer_; }

private:
    std::vector<uint8_t> buffer_;
};

void ReadPattern(Reader& in, Pattern& p) {
    p.code = in.U16();
    in.Bytes(p.bits, kPatternBytes);
    in.Bytes(p.mesh, kMeshBytes);
    uint8_t reserved = 0;
    in.Bytes(&reserved, 1);  // ignored
    p.reserved = 0;
    p.userValue = 0;
}

void ReadItem(Reader& in, Item& item) {
    item.code = in.U16();
    item.count = static_cast<int16_t>(in.U16());
    item.first = static_cast<int32_t>(in.U32());
}

void ReadEntry(Reader& in, IndexEntry& entry) {
    entry.item = static_cast<int32_t>(in.U32());
    entry.pattern = static_cast<int32_t>(in.U32());
    entry.time = static_cast<int32_t>(in.U32());
}

// Replaces (or creates) the file with the bytes, crash-safely.
basis::ReplaceResult WriteDictionaryFile(const std::string& path, const std::vector<uint8_t>& data) {
    basis::ReplaceOptions options;
    options.temporaryPrefix = std::string(kTemporaryPrefix);
    return basis::ReplaceFileContents(path, data.data(), data.size(), options);
}

std::vector<uint8_t> EmptyDictionaryBytes() {
    Writer out;
    out.U32(0);
    out.U32(static_cast<uint32_t>(kFileItemBytes));
    out.U32(0);
    out.U16(kSentinelCode);
    out.U16(0);
    out.U32(0);
    return out.data();
}
}  // namespace

int CreateEmptyFile(const char* path) {
    if (!path || !*path) return kNoDictionary;
    if (WriteDictionaryFile(path, EmptyDictionaryBytes()) != basis::ReplaceResult::kDone) {
        ZOK_LOG(kSource, "JcUD_CreateEmpty: cannot write %s\n", path);
        return kNoDictionary;
    }
    return kOk;
}

int LoadFile(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return kNotOpened;
    struct stat st {};
    const int64_t fileBytes = ::fstat(fileno(file), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    Reader in(file);
    const uint32_t patternBytes = in.U32();
    const uint32_t itemBytes = in.U32();
    uint32_t m = in.U32();
    const int64_t n = patternBytes / kFilePatternBytes;
    const int64_t k = itemBytes / kFileItemBytes;
    if (n == 0) m = 0;
    // The sections must fit in the file before anything is allocated for
    // them; a header claiming more is corrupt.
    const int64_t needed = static_cast<int64_t>(kFileHeaderBytes) + n * static_cast<int64_t>(kFilePatternBytes) +
                           k * static_cast<int64_t>(kFileItemBytes) + int64_t{m} * static_cast<int64_t>(kFileIndexBytes);
    if (!in.ok() || k == 0 || k > kMaxTableRecords || n > kMaxTableRecords || m > kMaxTableRecords ||
        needed > fileBytes) {
        ZOK_LOG(kSource, "ZOKJUserDictSET: bad header in %s\n", path);
        std::fclose(file);
        return kNoDictionary;
    }
    if (!AllocateTables(static_cast<int>(n), static_cast<int>(k), static_cast<int>(m))) {
        std::fclose(file);
        return kNoMemory;
    }
    for (int64_t i = 0; i < n; ++i) ReadPattern(in, g_dict.patterns.records[i]);
    g_dict.patterns.count = static_cast<int>(n);
    for (int64_t i = 0; i < k; ++i) ReadItem(in, g_dict.items.records[i]);
    g_dict.items.count = static_cast<int>(k);
    for (uint32_t i = 0; i < m; ++i) ReadEntry(in, g_dict.index.records[i]);
    g_dict.index.count = static_cast<int>(m);
    bool ok = in.ok();
    // The trailer with the user values; a file that ends here has none.
    if (ok && !in.AtEnd()) {
        const uint32_t mark = in.U32(), zero = in.U32(), valueBytes = in.U32();
        ok = in.ok() && mark == kTrailerMark && zero == 0 && valueBytes / 4 == n;
        for (int64_t i = 0; ok && i < n; ++i) {
            g_dict.patterns.records[i].userValue = static_cast<int32_t>(in.U32());
            ok = in.ok();
        }
    }
    std::fclose(file);
    if (!ok || !TablesConsistent()) {
        ZOK_LOG(kSource, "ZOKJUserDictSET: malformed dictionary %s\n", path);
        FreeTables();
        return kNoDictionary;
    }
    return kOk;
}

int SaveFile(const char* path) {
    if (!g_dict.Loaded()) return kOk;
    const int n = g_dict.patterns.count, k = g_dict.items.count, m = g_dict.index.count;
    Writer out;
    out.U32(static_cast<uint32_t>(n * kFilePatternBytes));
    out.U32(static_cast<uint32_t>(k * kFileItemBytes));
    out.U32(static_cast<uint32_t>(m));
    for (int i = 0; i < n; ++i) {
        const Pattern& p = g_dict.patterns.records[i];
        out.U16(p.code);
        out.Bytes(p.bits, kPatternBytes);
        out.Bytes(p.mesh, kMeshBytes);
        const uint8_t reserved = 0;
        out.Bytes(&reserved, 1);
    }
    for (int i = 0; i < k; ++i) {
        const Item& item = g_dict.items.records[i];
        out.U16(item.code);
        out.U16(static_cast<uint16_t>(item.count));
        out.U32(static_cast<uint32_t>(item.first));
    }
    for (int i = 0; i < m; ++i) {
        const IndexEntry& e = g_dict.index.records[i];
        out.U32(static_cast<uint32_t>(e.item));
        out.U32(static_cast<uint32_t>(e.pattern));
        out.U32(static_cast<uint32_t>(e.time));
    }
    if (n > 0) {
        out.U32(kTrailerMark);
        out.U32(0);
        out.U32(static_cast<uint32_t>(n * 4));
        for (int i = 0; i < n; ++i) out.U32(static_cast<uint32_t>(g_dict.patterns.records[i].userValue));
    }
    if (WriteDictionaryFile(path, out.data()) != basis::ReplaceResult::kDone) {
        ZOK_LOG(kSource, "JcUD_UnLoad: cannot replace %s\n", path);
        return kSaveFailed;
    }
    return kOk;
}

}  // namespace udict
