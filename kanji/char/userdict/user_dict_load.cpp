// The current user dictionary path and the operations that change what is
// loaded: loading from the path (with the default dictionary as fallback),
// saving, the shut-down step and the switch to another file.
//
// The path is a wide string of fewer than 260 characters; files are opened
// through its UTF-8 form. The fallback to the default dictionary runs a
// switch, which may load again; a guard stops that fallback from starting a
// second time inside itself, so two unreadable files cannot recurse forever.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "kanji/char/userdict/user_dict.h"
#include "kanji/common/recovery/export_guard.h"
#include "platform/basis/files/path_kind.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/dict_dir.h"

namespace {
constexpr const char* kSource = "char/userdic";
constexpr const wchar_t* kDefaultName = L"urcgdict.rcg";
constexpr wchar_t kSeparator = L'/';

std::wstring g_path;      // current dictionary path, empty until set
std::string g_pathUtf8;   // the same, for opening files
bool g_inFallback = false;

void SetPath(const std::wstring& path) {
    g_path = path;
    g_pathUtf8 = basis::WideToUtf8(path.c_str());
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The dictionary directory, a separator and the default file name; false
// when there is no directory or the path would not fit.
bool DefaultPath(std::wstring* out) {
    const wchar_t* dir = ZOK2GetZOK_DICT_DIR();
    if (!dir || !*dir) return false;
    std::wstring path = dir;
    path += kSeparator;
    path += kDefaultName;
    if (path.size() >= udict::kMaxPathChars) return false;
    *out = path;
    return true;
}

// Takes the default dictionary when the current file cannot be read.
int FallBackToDefault() {
    std::wstring fallback;
    if (g_inFallback || !DefaultPath(&fallback)) {
        ZOK_LOG(kSource, "ZOKJUserDictSET: no default dictionary to take\n");
        return udict::kNoDictionary;
    }
    g_inFallback = true;
    const int status = ZOK2CharUserCHANGE(fallback.c_str());
    g_inFallback = false;
    return status != 0 ? status : udict::kDefaultTaken;
}
}  // namespace

const char* UserDictPathUtf8() { return g_pathUtf8.c_str(); }

int ZOKJUserDictSET() {
    ZOK_LOG(kSource, "ZOKJUserDictSET 実行中…\n");
    if (g_path.empty()) return udict::kOk;
    // Loaded already (an engine started again without a shut-down between):
    // what is in memory is newer than the file, and stays.
    if (udict::g_dict.Loaded()) return udict::kOk;
    const char* path = g_pathUtf8.c_str();
    if (!FileExists(path) && udict::CreateEmptyFile(path) != 0) {
        ZOK_LOG(kSource, "ZOKJUserDictSET: cannot create %s\n", path);
        return udict::kNoDictionary;
    }
    // Only a regular file is read or removed; a directory, a device or a
    // pipe is refused unopened (a pipe would wait for a writer).
    const basis::PathKind kind = basis::KindOfPath(path);
    if (kind == basis::PathKind::kNotAFile) {
        ZOK_LOG(kSource, "ZOKJUserDictSET: %s is not a file\n", path);
        return udict::kNoDictionary;
    }
    if (kind == basis::PathKind::kEmptyFile) ::unlink(path);
    const int status = udict::LoadFile(path);
    if (status == udict::kNotOpened) return FallBackToDefault();
    ZOK_LOG(kSource, "ZOKJUserDictSET end (%d)\n", status);
    return status;
}

int JcUD_UnLoad() {
    if (!udict::g_dict.Loaded() || g_pathUtf8.empty()) return udict::kOk;
    return udict::SaveFile(g_pathUtf8.c_str());
}

int ZOKTerminateUserDict(int save) {
    const int status = save == 1 ? JcUD_UnLoad() : udict::kOk;
    // A failed save keeps the tables, so that a later shut-down can still
    // write them; the file on disk is the old one, whole.
    if (status != 0) return status;
    udict::FreeTables();
    return udict::kOk;
}

ZOK_API int ZOK2CharUserCHANGE(const wchar_t* path) {
    return udict::TracedExport(kSource, "ZOK2CharUserCHANGE", udict::kNoMemory, [&]() -> int {
        ZOK_LOG(kSource, "ZOK2CharUserCHANGE 実行中…\n");
        if (!path || wcsnlen(path, udict::kMaxPathChars) >= udict::kMaxPathChars) return udict::kEnd;
        if (g_path == path) return udict::kOk;
        int status = JcUD_UnLoad();
        if (status != 0) {
            ZOK_LOG(kSource, "ZOK2CharUserCHANGE: the current dictionary was not saved (%d)\n", status);
            return status;
        }
        ZOKTerminateUserDict(0);
        const std::wstring kept = g_path;
        SetPath(path);
        const bool existed = FileExists(g_pathUtf8);
        status = existed ? udict::kOk : udict::CreateEmptyFile(g_pathUtf8.c_str());
        if (status == 0) {
            status = ZOKJUserDictSET();
            if (status == udict::kOk || status == udict::kDefaultTaken) return status;
        }
        ZOKTerminateUserDict(0);
        if (kept.empty()) {
            ZOK_LOG(kSource, "ZOK2CharUserCHANGE: failed (%d)\n", status);
            return status;
        }
        SetPath(kept);
        const int again = ZOKJUserDictSET();
        ZOK_LOG(kSource, "ZOK2CharUserCHANGE: failed (%d), previous dictionary %d\n", status, again);
        return again != 0 ? again : udict::kDefaultTaken;
    });
}
