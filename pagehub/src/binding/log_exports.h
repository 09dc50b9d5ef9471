// The logging exports of the front end. They are not guarded.
#pragma once
#include <cstdio>

#include "platform/export.h"

ZOK_API void ZOKSetLogLevel(int level);
// Writes one line with text literally (no format expansion); null does nothing.
ZOK_API void ZOKSetLog(const char* file, int line, const char* text);
// Installs a stream of the host's; returns what the log object's SetOutput returns.
ZOK_API FILE* ZOKSetLogOutput(FILE* stream);
// Opens path for writing ("wb", truncating) and logs into it; the stream of
// an earlier call is closed first. Null changes nothing and returns null.
ZOK_API FILE* ZOKSetLogFile(const char* path);
