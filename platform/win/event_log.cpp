// Event reports: one entry per call, to syslog at warning level, or appended
// to the file that ZOK_EVENT_LOG_FILE names. A file entry is framed so that a
// reader can tell entries apart even when a text holds several lines: a
// header line "entry <source> <length>\n", then exactly <length> bytes of
// text, then "\n". A file that cannot be opened drops the entry.
#include "platform/win/event_log.h"

#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

ZOK_API void ZokReportEvent(const char* source, const char* text) {
    const char* ident = source ? source : "";
    const char* message = text ? text : "";
    if (const char* file = std::getenv("ZOK_EVENT_LOG_FILE"); file && *file) {
        if (FILE* out = std::fopen(file, "a")) {
            const size_t length = std::strlen(message);
            std::fprintf(out, "entry %s %zu\n", ident, length);
            std::fwrite(message, 1, length, out);
            std::fputc('\n', out);
            std::fclose(out);
        }
        return;
    }
    openlog(ident, LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "%s", message);
    closelog();
}
