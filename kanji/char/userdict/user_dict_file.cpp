// The user character dictionary file: a 12-byte header (pattern section
// bytes, item section bytes, index entry count), the pattern records, the
// items, the index entries and, when there are patterns, a trailer with the
// user values; every number big-endian, read and written field by field.
//
// Loading checks the header's sizes against the file's length before any
// table is allocated, so a corrupt header is refused rather than trusted.
// Saving writes a temporary file beside the dictionary, flushes it to disk
// and renames it over the old file, which therefore stays whole whatever
// fails along the way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kanji/char/userdict/user_dict.h"
#include "platform/basis/debug_log.h"

namespace udict {
namespace {
constexpr const char* kSource = "char/userdic";
constexpr const char* kTemporaryName = "utmp.rcg";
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
        return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    }
    uint16_t U16() {
        uint8_t b[2] = {};
        Bytes(b, sizeof b);
        return static_cast<uint16_t>((b[0] << 8) | b[1]);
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

// Big-endian writes into a buffer, then one checked write of the whole.
class Writer {
public:
    void U32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        Bytes(b, sizeof b);
    }
    void U16(uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        Bytes(b, sizeof b);
    }
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        buffer_.insert(buffer_.end(), p, p + size);
    }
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

// Writes the whole buffer to the descriptor; false on any short write.
bool WriteAll(int fd, const std::vector<uint8_t>& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

// Makes a rename durable: the directory entry reaches the disk too.
void SyncDirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Creates (replacing) the file and writes the bytes, flushed to disk;
// false after removing what was written. A mode other than 0 is given to
// the new file (the permissions of the file it is to replace).
bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& data, mode_t mode = 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (mode != 0) ::fchmod(fd, mode);
    bool ok = WriteAll(fd, data);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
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

std::string TemporaryPathFor(const std::string& path) {
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + kTemporaryName;
}

int CreateEmptyFile(const char* path) {
    if (!path || !*path) return kNoDictionary;
    if (!WriteNewFile(path, EmptyDictionaryBytes())) {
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
    const std::string target = path;
    const std::string temporary = TemporaryPathFor(target);
    ::unlink(temporary.c_str());
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0;
    if (!WriteNewFile(temporary, out.data(), mode)) {
        ZOK_LOG(kSource, "JcUD_UnLoad: cannot write %s\n", temporary.c_str());
        return kSaveFailed;
    }
    // rename replaces the old file in one step: it is never deleted first.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        ZOK_LOG(kSource, "JcUD_UnLoad: cannot rename %s to %s\n", temporary.c_str(), target.c_str());
        ::unlink(temporary.c_str());
        return kSaveFailed;
    }
    SyncDirectoryOf(target);
    return kOk;
}

}  // namespace udict
