// Reads the export lists beside this file (README.txt): every listed name
// with the Windows module name of its library ("kanji.dll" for
// kanji.<area>.txt) and the list that holds it.
#pragma once
#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

struct ListedName {
    std::string library;  // Windows module name, e.g. "kanji.dll"
    std::string name;     // Windows spelling
    std::string file;
};

inline std::vector<ListedName> ReadExportLists() {
    std::vector<ListedName> names;
    DIR* dir = opendir(ZOK_EXPORT_LIST_DIR);
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".txt") != 0 || file == "README.txt" || file == "CMakeLists.txt") continue;
        const std::string library = file.substr(0, file.find('.')) + ".dll";
        std::ifstream in(std::string(ZOK_EXPORT_LIST_DIR) + "/" + file);
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            names.push_back({library, line, file});
        }
    }
    closedir(dir);
    return names;
}
