// Reads back the framed entries that ZokReportEvent appends to its file:
// a header line "entry <source> <length>", then <length> bytes and "\n".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/event_log.h"

std::vector<ZokEventEntry> ZokReadEventFile(const char* path) {
    std::vector<ZokEventEntry> entries;
    if (!path) return entries;
    FILE* in = std::fopen(path, "rb");
    if (!in) return entries;
    constexpr size_t kHeaderCapacity = 512;  // bytes of one header line
    char header[kHeaderCapacity];
    while (std::fgets(header, sizeof header, in)) {
        char source[kHeaderCapacity];
        size_t length = 0;
        if (std::sscanf(header, "entry %511s %zu", source, &length) != 2) break;
        std::string text(length, '\0');
        if (length && std::fread(text.data(), 1, length, in) != length) break;
        if (std::fgetc(in) != '\n') break;
        entries.push_back({source, text});
    }
    std::fclose(in);
    return entries;
}
