// Scratch directories of a test process, removed when the process ends.
// ctest runs every case in a process of its own and each process makes its
// own directories (suffixed with its id), so a run that kept them all left
// gigabytes behind (a suite of large rendered pages, once per case and per
// build). ZOK_KEEP_SCRATCH=1 keeps them for a look after a failure.
#pragma once
#include <string>

namespace testkit {

// Removes `dir` and everything in it when this process exits normally
// (not in a child forked from it, which may exit while the parent reads).
void RemoveAtExit(const std::string& dir);

}  // namespace testkit
