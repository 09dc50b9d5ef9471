// Reads the benches' prose file line by line, keeping the paragraphs.
#include "tools/dictgen/bench/prose_text.h"

#include <fstream>

namespace zokbench {

std::vector<std::string> ReadProse(const std::string& path) {
    std::vector<std::string> paragraphs;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') paragraphs.push_back(line);
    return paragraphs;
}

}  // namespace zokbench
