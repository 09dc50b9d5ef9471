// The shared log of the process, set up when libpagehub.so is loaded, and
// the logging exports.
//
// Load: the log file is ZOK_LOG_PATH, else the documents folder or the
// temporary folder with "/sdk_typeset.log"; the path is built with bounded
// formatting, and a path that does not fit the log object leaves logging off.
// ZOK_LOG_LEVEL (read as atoi reads it) sets the level; at a level above 0 a
// line of 34 dashes goes to the stream, when one is open, then the "OS:"
// line. The crash handlers are installed at the same time.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/binding/log_exports.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/os_version.h"
#include "platform/win/crash_guard.h"
#include "platform/win/shell_folders.h"

namespace {

constexpr const char* kLogFileName = "/sdk_typeset.log";
constexpr const char* kDashLine = "----------------------------------\n";  // 34 dashes

// The default log path; empty when it does not fit the log object.
std::string DefaultLogPath() {
    std::string folder = ZokDocumentsFolder();
    if (folder.empty()) folder = ZokTempFolder();
    char path[ZOKDebug::kPathCapacity];
    const int n = std::snprintf(path, sizeof path, "%s%s", folder.c_str(), kLogFileName);
    if (n < 0 || size_t(n) >= sizeof path) return "";
    return path;
}

FILE* logFileStream = nullptr;  // the stream that ZOKSetLogFile opened
ZOKDebug* ownLog = nullptr;     // the object made at load

__attribute__((constructor)) void SetUpAtLoad() {
    ZokInstallCrashHandlers();
    const char* fromEnvironment = std::getenv("ZOK_LOG_PATH");
    const std::string path = fromEnvironment ? std::string(fromEnvironment) : DefaultLogPath();
    ZOKDebug* log = new ZOKDebug(path.c_str());
    ownLog = log;
    g_pDebug = log;
    if (const char* level = std::getenv("ZOK_LOG_LEVEL")) log->SetLevel(std::atoi(level));
    if (log->Level() > 0 && log->Stream()) {
        std::fputs(kDashLine, log->Stream());
        std::fflush(log->Stream());
    }
    log->Log("", 0, "OS:%ld\n", static_cast<long>(static_cast<int32_t>(tools::GetOSVersion())));
}

// When the library is unloaded (a host that loads and frees it, or the end
// of the process) the object goes with it; the shared pointer is cleared
// first, so that a library still loaded writes nothing instead of using it.
__attribute__((destructor)) void ReleaseAtUnload() {
    if (g_pDebug == ownLog) g_pDebug = nullptr;
    delete ownLog;
    ownLog = nullptr;
    if (logFileStream) std::fclose(logFileStream);
    logFileStream = nullptr;
}

}  // namespace

ZOK_API void ZOKSetLogLevel(int level) {
    const ExportLock lock;
    if (g_pDebug) g_pDebug->SetLevel(level);
}

ZOK_API void ZOKSetLog(const char* file, int line, const char* text) {
    const ExportLock lock;
    if (!text || !g_pDebug) return;
    g_pDebug->LogText(file, line, text);
}

ZOK_API FILE* ZOKSetLogOutput(FILE* stream) {
    const ExportLock lock;
    return g_pDebug ? g_pDebug->SetOutput(stream) : nullptr;
}

ZOK_API FILE* ZOKSetLogFile(const char* path) {
    const ExportLock lock;
    if (!path || !g_pDebug) return nullptr;
    FILE* closed = nullptr;
    if (logFileStream) {
        closed = logFileStream;
        std::fclose(logFileStream);
    }
    logFileStream = std::fopen(path, "wb");
    FILE* previous = g_pDebug->SetOutput(logFileStream);
    // Never hand back a stream this export has just closed.
    return previous == closed && closed ? nullptr : previous;
}
