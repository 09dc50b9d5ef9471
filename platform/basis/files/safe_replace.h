// Crash-safe replacement of a whole file, for every saver of the system.
//
// The new contents go to a temporary file made with mkstemp in the folder of
// the file being replaced (so that the rename stays on one file system),
// written in full (interrupted and short writes are continued), given the
// old file's permissions, fsynced, and renamed over the old file; the folder
// is then fsynced so that the rename itself is durable. The old file is
// never removed or truncated first: a crash or failure at any moment leaves
// either the old or the new file whole, and on failure the temporary file
// is removed. A symbolic link at the path stays: its target is replaced.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/export.h"

namespace basis {

enum class ReplaceResult {
    kDone,
    kNotWritten,  // the temporary file could not be created, written or flushed
    kNotRenamed,  // written, but the rename over the old file failed
};

struct ReplaceOptions {
    // Name of the temporary file before mkstemp's six characters; empty:
    // "." followed by the name of the file being replaced and ".".
    std::string temporaryPrefix;
    // Permissions of a file that did not exist before, less the umask.
    mode_t newFileMode = 0644;
};

ZOK_VISIBLE ReplaceResult ReplaceFileContents(const std::string& path, const void* data, size_t size,
                                              const ReplaceOptions& options = {});

// The file a rename must replace: the target of a symbolic link (all links
// followed), else the path itself.
ZOK_VISIBLE std::string ResolvedPath(const std::string& path);
// The folder part of a path: "." when it has no '/', "/" for a file at the root.
ZOK_VISIBLE std::string FolderOf(const std::string& path);

}  // namespace basis
