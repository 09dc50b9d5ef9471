// Editing the entry list of a PATH value. The value is split at ';' with
// empty entries dropped and the rest kept untrimmed; an entry matches a
// directory when they are equal regardless of letter case.
//
// The directory is split by the same rule, so that a directory given with a
// trailing or doubled ';' (or naming several directories) is matched entry by
// entry: adding never appends an entry that is already present, and removing
// removes every copy of each. An empty directory adds and removes nothing.
#pragma once
#include <string>
#include <vector>

#include "pathreg/command_line.h"
#include "pathreg/text_rules.h"

namespace pathreg {

inline constexpr char kPathSeparator = ';';

struct PathEdit {
    bool changed = false;  // false: the value is to be left as it is
    std::string value;     // the new value when changed
};

std::vector<std::string> SplitEntries(const std::string& value);
std::string JoinEntries(const std::vector<std::string>& entries);

// Adding appends, in their order, the directory's entries that the value
// lacks; removing keeps the value's entries that match none of them.
PathEdit EditPath(const std::string& value, const Request& request, CodePage codePage);

}  // namespace pathreg
