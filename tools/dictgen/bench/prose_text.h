// The prose the page benches set: one paragraph per line of a text file,
// lines starting with '#' (the source and licence) and empty lines left out.
#pragma once

#include <string>
#include <vector>

namespace zokbench {

// The paragraphs of the prose file at `path`; none when it cannot be read.
std::vector<std::string> ReadProse(const std::string& path);

}  // namespace zokbench
