// Crash-safe saving (see file_saving.h). A path-based writer that appends to
// an existing file (the engine's TIFF writer) gets a fresh temporary folder
// of its own, so that it always starts a new file; its result is read back
// and handed to the support library's replacement.
#include "pagehub/src/imagefiles/file_saving.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/files/safe_replace.h"

namespace {
constexpr mode_t kOwnerReadWrite = 0600;

bool ReadWhole(const std::string& path, std::vector<char>* out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[1 << 14];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) out->insert(out->end(), buffer, buffer + got);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}
}  // namespace

int SaveBytes(const char* path, const void* data, size_t size) {
    basis::ReplaceOptions options;
    options.newFileMode = kOwnerReadWrite;
    switch (basis::ReplaceFileContents(path, data, size, options)) {
        case basis::ReplaceResult::kDone:
            return kStatusOk;
        case basis::ReplaceResult::kNotWritten:
            return kStatusFileWrite;
        case basis::ReplaceResult::kNotRenamed:
            break;
    }
    return kStatusFileOpen;
}

bool SaveThroughStream(const char* path, const std::function<bool(FILE*)>& write) {
    char* data = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    if (stream == nullptr) return false;
    const bool written = write(stream);
    const bool closed = std::fclose(stream) == 0;
    const bool saved = written && closed && SaveBytes(path, data, size) == kStatusOk;
    std::free(data);
    return saved;
}

int SaveThroughTemporaryFile(const char* path, const std::function<int(const char*)>& save) {
    std::string folder = basis::FolderOf(basis::ResolvedPath(path)) + "/.zoksaveXXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return kStatusFileOpen;
    const std::string fresh = folder + "/page";
    int status = save(fresh.c_str());
    if (status == kStatusOk) {
        std::vector<char> bytes;
        status = ReadWhole(fresh, &bytes) ? SaveBytes(path, bytes.data(), bytes.size()) : kStatusFileWrite;
    }
    unlink(fresh.c_str());
    rmdir(folder.c_str());
    return status;
}
