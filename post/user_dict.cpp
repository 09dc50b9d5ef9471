// The user word dictionary file: loading with slack for edits, saving
// through "utmp.pst" beside it (written, fsync'ed and renamed over the old
// file, so a failure at any moment leaves the old or the new file whole),
// creating an empty file, and changing to another file with recovery of the
// previous one when the new one cannot be used.
#include "post/user_dict.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/basis/debug_log.h"
#include "platform/basis/memory.h"
#include "post/byte_reader.h"
#include "post/post_api.h"
#include "post/post_status.h"

namespace post {

UserDict g_user;

namespace {

constexpr const char* kSource = "post/jpostusr";
constexpr const char* kTempName = "utmp.pst";
constexpr const char* kFallbackName = "upstdict.pst";
constexpr uint32_t kCellSlack = 5120;    // bytes
constexpr uint32_t kIndexSlack = 1024;   // bytes
constexpr uint32_t kRecordSlack = 1024;  // bytes
constexpr uint32_t kHeaderBytes = 12;

void FreeBlocks() {
    ZOK2MemFree(g_user.list.cells);
    ZOK2MemFree(g_user.list.index);
    ZOK2MemFree(g_user.records);
    g_user.list = WordList{};
    g_user.records = nullptr;
    g_user.recordCount = g_user.cellCapacity = g_user.indexCapacity = g_user.recordCapacity = 0;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v >> 16));
    PutU16(out, static_cast<uint16_t>(v));
}

// Writes all bytes to a new file, flushed to disk; false on any failure
// (the partial file is removed).
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (!ok) unlink(path.c_str());
    return ok;
}

std::vector<uint8_t> EmptyDictionaryBytes() {
    std::vector<uint8_t> bytes;
    PutU32(bytes, 0);
    PutU32(bytes, 8);
    PutU32(bytes, 0);
    PutU16(bytes, kSentinelKey);
    PutU16(bytes, 0);
    PutU32(bytes, 0);
    return bytes;
}

bool FileReadable(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The loaded blocks must describe a dictionary the edits can work on: the
// sentinel last, every bucket inside the list, every record pointing at a
// bucket and a cell of the list.
bool LoadedDictValid() {
    const WordList& list = g_user.list;
    if (list.entryCount == 0) return false;
    const IndexEntry& sentinel = list.index[list.entryCount - 1];
    if (sentinel.key != kSentinelKey || sentinel.offset != list.cellCount) return false;
    for (uint32_t e = 0; e + 1 < list.entryCount; ++e)
        if (list.index[e].count == 0) return false;
    if (!CountedBucketsValid(list, kWordHeaderCells)) return false;
    for (uint32_t r = 0; r < g_user.recordCount; ++r)
        if (g_user.records[r].bucket + 1 >= list.entryCount || g_user.records[r].offset >= list.cellCount)
            return false;
    return true;
}

int ReadDictionary(ByteReader& in) {
    uint32_t w, i, r;
    if (!in.ReadU32(w) || !in.ReadU32(i) || !in.ReadU32(r)) return kFileError;
    if (w == 0) r = 0;
    // Sizes are checked against the file before the blocks are allocated.
    const uint64_t need = static_cast<uint64_t>(w) + i + 12ull * r;
    if (w % 2 || i % 8 || i == 0 || need > in.Left() || r > kUserWordMax) return kFileError;
    g_user.cellCapacity = w + kCellSlack;
    g_user.indexCapacity = i + kIndexSlack;
    g_user.list.cells = static_cast<uint16_t*>(ZOK2MemAlloc(g_user.cellCapacity));
    g_user.list.index = static_cast<IndexEntry*>(ZOK2MemAlloc(g_user.indexCapacity));
    if (!g_user.list.cells || !g_user.list.index) return kMemory;
    for (uint32_t c = 0; c < w / 2; ++c)
        if (!in.ReadU16(g_user.list.cells[c])) return kFileError;
    g_user.list.cellCount = w / 2;
    for (uint32_t e = 0; e < i / 8; ++e) {
        IndexEntry& x = g_user.list.index[e];
        if (!in.ReadU16(x.key) || !in.ReadU16(x.count) || !in.ReadU32(x.offset)) return kFileError;
    }
    g_user.list.entryCount = i / 8;
    g_user.recordCapacity = 12 * r + kRecordSlack;
    g_user.records = static_cast<UserRecord*>(ZOK2MemAlloc(g_user.recordCapacity / 12 * sizeof(UserRecord)));
    if (!g_user.records) return kMemory;
    for (uint32_t k = 0; k < r; ++k) {
        UserRecord& x = g_user.records[k];
        if (!in.ReadU32(x.bucket) || !in.ReadU32(x.offset) || !in.ReadU32(x.time)) return kFileError;
    }
    g_user.recordCount = r;
    return LoadedDictValid() ? kOk : kFileError;
}

std::string TempPathFor(const char* path) {
    const char* slash = std::strrchr(path, '/');
    std::string temp = slash ? std::string(path, static_cast<size_t>(slash - path + 1)) : std::string();
    return temp + kTempName;
}

}  // namespace

bool UserDictLoaded() { return g_user.list.cells && g_user.list.index && g_user.records; }

void SetUserDictPath(const char* path) {
    std::snprintf(g_user.path, sizeof g_user.path, "%s", path ? path : "");
}

int CreateEmptyUserDict(const char* path) {
    ZOK_LOG(kSource, "%s\n", path ? path : "");
    const int rc = (path && *path && WriteWholeFile(path, EmptyDictionaryBytes())) ? kOk : kEnd;
    ZOK_LOG(kSource, "%d\n", rc);
    return rc;
}

int LoadUserDict() {
    if (g_user.path[0] == '\0') return kOk;
    if (!FileReadable(g_user.path) && CreateEmptyUserDict(g_user.path) != kOk) return kFileError;
    ZOK_LOG(kSource, "%s\n", g_user.path);
    struct stat st {};
    if (stat(g_user.path, &st) == 0 && st.st_size == 0) unlink(g_user.path);
    ByteReader in(g_user.path);
    if (!in.IsOpen()) {
        const int rc = ZOK2PostProcUserCHANGE(kFallbackName);
        return rc == kOk ? kFallbackInUse : rc;
    }
    FreeBlocks();
    const int rc = ReadDictionary(in);
    if (rc != kOk) FreeBlocks();
    return rc;
}

int SaveUserDict() {
    if (!UserDictLoaded()) return kOk;
    // With no file chosen there is nowhere to save to.
    if (g_user.path[0] == '\0') return kOk;
    const std::string temp = TempPathFor(g_user.path);
    unlink(temp.c_str());
    ZOK_LOG(kSource, "%s\n", temp.c_str());
    const WordList& list = g_user.list;
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderBytes + 2 * list.cellCount + 8 * list.entryCount + 12 * g_user.recordCount);
    PutU32(bytes, 2 * list.cellCount);
    PutU32(bytes, 8 * list.entryCount);
    PutU32(bytes, g_user.recordCount);
    for (uint32_t c = 0; c < list.cellCount; ++c) PutU16(bytes, list.cells[c]);
    for (uint32_t e = 0; e < list.entryCount; ++e) {
        PutU16(bytes, list.index[e].key);
        PutU16(bytes, list.index[e].count);
        PutU32(bytes, list.index[e].offset);
    }
    for (uint32_t r = 0; r < g_user.recordCount; ++r) {
        PutU32(bytes, g_user.records[r].bucket);
        PutU32(bytes, g_user.records[r].offset);
        PutU32(bytes, g_user.records[r].time);
    }
    if (!WriteWholeFile(temp, bytes)) return kWriteFailed;
    // rename() replaces the old file in one step; it is never deleted first.
    if (std::rename(temp.c_str(), g_user.path) != 0) return kRenameFailed;
    return kOk;
}

int CloseUserDict(int save) {
    const int rc = save == 1 ? SaveUserDict() : kOk;
    FreeBlocks();
    return rc;
}

int ChangeUserDict(const char* path) {
    if (!path || std::strlen(path) >= static_cast<size_t>(kUserPathMax)) return kEnd;
    if (std::strcmp(path, g_user.path) == 0) return kOk;
    int rc = SaveUserDict();
    if (rc != kOk) return rc;
    FreeBlocks();
    const bool exists = FileReadable(path);
    char oldPath[kUserPathMax];
    std::snprintf(oldPath, sizeof oldPath, "%s", g_user.path);
    SetUserDictPath(path);
    if (!exists && CreateEmptyUserDict(path) != kOk) {
        rc = kEnd;
    } else {
        rc = LoadUserDict();
        if (rc == kOk || rc == kFallbackInUse) return rc;
    }
    // The new file cannot be used: bring the previous one back.
    FreeBlocks();
    if (oldPath[0] == '\0') return rc;
    SetUserDictPath(oldPath);
    const int back = LoadUserDict();
    return back == kOk ? kFallbackInUse : back;
}

}  // namespace post

using namespace post;

ZOK_API int ZOK2PostProcUserCHANGE(const char* path) {
    try {
        ZOK_LOG("post/jpostusr", "\n");
        const int rc = ChangeUserDict(path);
        ZOK_LOG("post/jpostusr", "%d\n", rc);
        return rc;
    } catch (...) {
        return kMemory;
    }
}
