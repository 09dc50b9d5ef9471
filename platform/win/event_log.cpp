// Event reports: one entry per call; file entries are "source: text" lines.
#include "platform/win/event_log.h"

#include <syslog.h>

#include <cstdio>
#include <cstdlib>

ZOK_API void ZokReportEvent(const char* source, const char* text) {
    const char* ident = source ? source : "";
    const char* message = text ? text : "";
    if (const char* file = std::getenv("ZOK_EVENT_LOG_FILE"); file && *file) {
        if (FILE* out = std::fopen(file, "a")) {
            std::fprintf(out, "%s: %s\n", ident, message);
            std::fclose(out);
        }
        return;
    }
    openlog(ident, LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "%s", message);
    closelog();
}
