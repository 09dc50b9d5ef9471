// Writes jocr1.dic, jocr2.dic and jocr3.dic (big-endian, the engine's
// layout) into a directory; each file goes through a temporary file in the
// same directory, flushed, fsync'ed and renamed over the old one.
#pragma once
#include <string>
#include <vector>

#include "tools/dictgen/model.h"

namespace dictgen {

// Throws std::runtime_error on any write failure.
void WriteDictionaries(const std::string& dir, const std::vector<DictEntry>& entries);
// Replaces `path` with `bytes` the same safe way.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace dictgen
