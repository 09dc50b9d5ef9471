// The kind of a path (see path_kind.h).
#include "platform/basis/files/path_kind.h"

#include <sys/stat.h>

namespace basis {

PathKind KindOfPath(const char* path) {
    struct stat st {};
    if (path == nullptr || ::stat(path, &st) != 0) return PathKind::kMissing;
    if (!S_ISREG(st.st_mode)) return PathKind::kNotAFile;
    return st.st_size == 0 ? PathKind::kEmptyFile : PathKind::kFile;
}

}  // namespace basis
