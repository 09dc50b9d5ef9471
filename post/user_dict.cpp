// The user word dictionary file: loading with slack for edits (the sizes
// are checked against the file before anything is allocated, the tables
// afterwards by UserDictTablesValid), saving through a temporary file
// "utmp.pst.XXXXXX" beside it with the support library's crash-safe
// replacement (a failure at any moment leaves the old or the new file
// whole), creating an empty file, and changing to another file with
// recovery of the previous one when the new one cannot be used. Only a
// regular file at the path is read or removed (an empty one is removed):
// a directory, a device or a pipe is refused with 512 and left alone.
#include "post/user_dict.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/basis/files/byte_order.h"
#include "platform/basis/files/path_kind.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/files/safe_replace.h"
#include "post/byte_reader.h"
#include "post/post_api.h"
#include "post/post_status.h"

namespace post {

UserDict g_user;

namespace {

constexpr const char* kSource = "post/jpostusr";
// The temporary file of a save: "utmp.pst." and six characters of mkstemp.
constexpr const char* kTemporaryPrefix = "utmp.pst.";
constexpr const char* kFallbackName = "upstdict.pst";
constexpr uint32_t kCellSlack = 5120;    // bytes
constexpr uint32_t kIndexSlack = 1024;   // bytes
constexpr uint32_t kRecordSlack = 1024;  // bytes
constexpr uint32_t kHeaderBytes = 12;
constexpr uint32_t kRecordBytes = 12;     // bytes of one record in the file
constexpr uint32_t kEntryBytes = 8;       // bytes of one index entry in the file
// Far above what 10,000 words of at most 255 characters need; keeps every
// capacity (size plus slack) far from the limits of 32 bits.
constexpr uint32_t kMaxSectionBytes = 64u << 20;

void FreeBlocks() {
    ZOK2MemFree(g_user.list.cells);
    ZOK2MemFree(g_user.list.index);
    ZOK2MemFree(g_user.records);
    g_user.list = WordList{};
    g_user.records = nullptr;
    g_user.recordCount = g_user.cellCapacity = g_user.indexCapacity = g_user.recordCapacity = 0;
}

// Replaces (or creates) the file with the bytes, crash-safely.
basis::ReplaceResult WriteDictionaryFile(const char* path, const std::vector<uint8_t>& bytes) {
    basis::ReplaceOptions options;
    options.temporaryPrefix = kTemporaryPrefix;
    return basis::ReplaceFileContents(path, bytes.data(), bytes.size(), options);
}

std::vector<uint8_t> EmptyDictionaryBytes() {
    std::vector<uint8_t> bytes;
    basis::AppendU32Be(bytes, 0);
    basis::AppendU32Be(bytes, kEntryBytes);
    basis::AppendU32Be(bytes, 0);
    basis::AppendU16Be(bytes, kSentinelKey);
    basis::AppendU16Be(bytes, 0);
    basis::AppendU32Be(bytes, 0);
    return bytes;
}

bool FileReadable(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

int ReadDictionary(ByteReader& in) {
    uint32_t w, i, r;
    if (!in.ReadU32(w) || !in.ReadU32(i) || !in.ReadU32(r)) return kFileError;
    if (w == 0) r = 0;
    // Sizes are checked against the file before the blocks are allocated.
    if (w > kMaxSectionBytes || i > kMaxSectionBytes || r > kUserWordMax) return kFileError;
    const uint64_t need = uint64_t{w} + i + uint64_t{kRecordBytes} * r;
    if (w % 2 || i % kEntryBytes || i == 0 || need > in.Left()) return kFileError;
    g_user.cellCapacity = w + kCellSlack;
    g_user.indexCapacity = i + kIndexSlack;
    g_user.list.cells = static_cast<uint16_t*>(ZOK2MemAlloc(g_user.cellCapacity));
    g_user.list.index = static_cast<IndexEntry*>(ZOK2MemAlloc(g_user.indexCapacity));
    if (!g_user.list.cells || !g_user.list.index) return kMemory;
    if (!in.ReadU16Array(g_user.list.cells, w / 2)) return kFileError;
    g_user.list.cellCount = w / 2;
    if (!ReadIndexEntries(in, g_user.list.index, i / kEntryBytes)) return kFileError;
    g_user.list.entryCount = i / kEntryBytes;
    g_user.recordCapacity = kRecordBytes * r + kRecordSlack;
    g_user.records =
        static_cast<UserRecord*>(ZOK2MemAlloc(g_user.recordCapacity / kRecordBytes * sizeof(UserRecord)));
    if (!g_user.records) return kMemory;
    for (uint32_t k = 0; k < r; ++k) {
        UserRecord& x = g_user.records[k];
        if (!in.ReadU32(x.bucket) || !in.ReadU32(x.offset) || !in.ReadU32(x.time)) return kFileError;
    }
    g_user.recordCount = r;
    return UserDictTablesValid(g_user) ? kOk : kFileError;
}

}  // namespace

bool UserDictLoaded() { return g_user.list.cells && g_user.list.index && g_user.records; }

void SetUserDictPath(const char* path) {
    std::snprintf(g_user.path, sizeof g_user.path, "%s", path ? path : "");
}

int CreateEmptyUserDict(const char* path) {
    ZOK_LOG(kSource, "%s\n", path ? path : "");
    const int rc =
        (path && *path && WriteDictionaryFile(path, EmptyDictionaryBytes()) == basis::ReplaceResult::kDone) ? kOk
                                                                                                           : kEnd;
    ZOK_LOG(kSource, "%d\n", rc);
    return rc;
}

int LoadUserDict() {
    if (g_user.path[0] == '\0') return kOk;
    // Loaded already (kept by a shut-down whose save failed): what is in
    // memory is newer than the file, and stays.
    if (UserDictLoaded()) return kOk;
    // A directory, a device or a pipe at the path is refused unopened and
    // left alone, as the user character dictionary does.
    if (basis::KindOfPath(g_user.path) == basis::PathKind::kNotAFile) return kFileError;
    if (!FileReadable(g_user.path) && CreateEmptyUserDict(g_user.path) != kOk) return kFileError;
    ZOK_LOG(kSource, "%s\n", g_user.path);
    if (basis::KindOfPath(g_user.path) == basis::PathKind::kEmptyFile) unlink(g_user.path);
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
    ZOK_LOG(kSource, "%s\n", g_user.path);
    const WordList& list = g_user.list;
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderBytes + 2 * size_t{list.cellCount} + kEntryBytes * size_t{list.entryCount} +
                  kRecordBytes * size_t{g_user.recordCount});
    basis::AppendU32Be(bytes, 2 * list.cellCount);
    basis::AppendU32Be(bytes, kEntryBytes * list.entryCount);
    basis::AppendU32Be(bytes, g_user.recordCount);
    for (uint32_t c = 0; c < list.cellCount; ++c) basis::AppendU16Be(bytes, list.cells[c]);
    for (uint32_t e = 0; e < list.entryCount; ++e) {
        basis::AppendU16Be(bytes, list.index[e].key);
        basis::AppendU16Be(bytes, list.index[e].count);
        basis::AppendU32Be(bytes, list.index[e].offset);
    }
    for (uint32_t r = 0; r < g_user.recordCount; ++r) {
        basis::AppendU32Be(bytes, g_user.records[r].bucket);
        basis::AppendU32Be(bytes, g_user.records[r].offset);
        basis::AppendU32Be(bytes, g_user.records[r].time);
    }
    switch (WriteDictionaryFile(g_user.path, bytes)) {
        case basis::ReplaceResult::kDone:
            return kOk;
        case basis::ReplaceResult::kNotRenamed:
            return kRenameFailed;
        case basis::ReplaceResult::kNotWritten:
            break;
    }
    return kWriteFailed;
}

int CloseUserDict(int save) {
    const int rc = save == 1 ? SaveUserDict() : kOk;
    // A failed save keeps the tables, so that a later shut-down can still
    // write them; the file on disk is the old one, whole.
    if (rc != kOk) return rc;
    FreeBlocks();
    return kOk;
}

int ChangeUserDict(const char* path) {
    if (!path || std::strlen(path) >= static_cast<size_t>(kUserPathMax)) return kEnd;
    if (std::strcmp(path, g_user.path) == 0) return kOk;
    int rc = SaveUserDict();
    if (rc != kOk) return rc;
    FreeBlocks();
    // Something other than a regular file counts as there, and is never
    // opened (a pipe would wait for a writer): loading it refuses it.
    const bool exists = basis::KindOfPath(path) == basis::PathKind::kNotAFile || FileReadable(path);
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
