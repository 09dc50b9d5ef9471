// The event log in place of the Windows one: syslog at warning level with the
// source as ident, or lines appended to the file named by ZOK_EVENT_LOG_FILE.
#pragma once
#include "platform/export.h"

ZOK_API void ZokReportEvent(const char* source, const char* text);
