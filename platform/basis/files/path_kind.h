// What lies at a path a host names for a file the system reads and may
// remove or replace (the user dictionaries): nothing, a regular file
// (empty or not), or something else (a directory, a device, a pipe, a
// socket). Decided with stat, so nothing is opened: opening a pipe for
// reading would wait for a writer. Symbolic links are followed.
#pragma once

#include "platform/export.h"

namespace basis {

enum class PathKind {
    kMissing,     // stat fails: nothing there, or nothing reachable
    kEmptyFile,   // a regular file of 0 bytes
    kFile,        // a regular file with contents
    kNotAFile,    // anything else; never opened, removed or replaced
};

ZOK_VISIBLE PathKind KindOfPath(const char* path);

}  // namespace basis
