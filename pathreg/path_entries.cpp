// Split, match and join of PATH entries.
#include "pathreg/path_entries.h"

namespace pathreg {
namespace {

bool Contains(const std::vector<std::string>& entries, const std::string& entry, CodePage codePage) {
    for (const std::string& e : entries)
        if (EqualNoCase(e, entry, codePage)) return true;
    return false;
}

}  // namespace

std::vector<std::string> SplitEntries(const std::string& value) {
    std::vector<std::string> entries;
    size_t start = 0;
    // The bound is <= so that the last entry, which has no separator after it, and an empty value
    // both end cleanly. For "a;;b", start goes 0, 2, 3, 5: "a" is kept, the empty piece at 2 is
    // skipped, "b" is kept, and 5 is past the size of 4.
    while (start <= value.size()) {
        size_t end = value.find(kPathSeparator, start);
        if (end == std::string::npos) end = value.size();
        if (end > start) entries.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::string JoinEntries(const std::vector<std::string>& entries) {
    std::string value;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) value += kPathSeparator;
        value += entries[i];
    }
    return value;
}

PathEdit EditPath(const std::string& value, const Request& request, CodePage codePage) {
    const std::vector<std::string> entries = SplitEntries(value);
    const std::vector<std::string> directories = SplitEntries(request.directory);
    PathEdit edit;
    std::vector<std::string> result;
    if (request.mode == Mode::kAdd) {
        result = entries;
        for (const std::string& directory : directories) {
            // Looks in result, not entries, so a directory named twice in the request, even in
            // different letter case, is appended once.
            if (Contains(result, directory, codePage)) continue;
            result.push_back(directory);
            edit.changed = true;
        }
    } else {
        for (const std::string& entry : entries) {
            if (Contains(directories, entry, codePage))
                edit.changed = true;
            else
                result.push_back(entry);
        }
    }
    // When nothing changed, value stays empty, so callers must test changed before using it. A
    // rewrite also drops empty entries: adding "c" to "a;;b" gives "a;b;c".
    if (edit.changed) edit.value = JoinEntries(result);
    return edit;
}

}  // namespace pathreg
