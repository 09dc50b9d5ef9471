// The event log in place of the Windows one: syslog at warning level with the
// source as ident, or entries appended to the file named by
// ZOK_EVENT_LOG_FILE, each framed as "entry <source> <length>\n", the text's
// bytes and "\n" (ZokReadEventFile reads them back).
#pragma once
#include <string>
#include <vector>

#include "platform/export.h"

ZOK_API void ZokReportEvent(const char* source, const char* text);

struct ZokEventEntry {
    std::string source;
    std::string text;
};
// The entries of an event file in order; stops at the first malformed frame.
ZOK_VISIBLE std::vector<ZokEventEntry> ZokReadEventFile(const char* path);
