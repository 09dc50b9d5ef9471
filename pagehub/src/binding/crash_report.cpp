// The report of a caught crash, written to the event log under the source
// "pagehub": "\nex : <code>\nad : <address>\n", one "<name>::<load
// address>::<size>\n" line for each loaded library of the system, then one
// line per stack frame, innermost first. Addresses are printed in full (64
// bits). The listed names match exactly, letter case included. It is
// formatted after the guard's jump, in ordinary context, into a buffer of
// the call's own, so that threads that crash at once do not share one.
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "pagehub/src/binding/guard.h"
#include "platform/basis/process/debug_log.h"
#include "platform/win/event_log.h"
#include "platform/win/module_list.h"

namespace {

constexpr const char* kReportSource = "pagehub";
// The front end is named by its soname when a program links it, by its
// link name when a host loads it by that name.
constexpr const char* kListedModules[] = {"libkanji.so",   "libpagehub.so", "libpagehub.so.1",
                                          "libpost.so",    "libzokhand.so", "libbasis.so",
                                          "libwestrec.so", "libzokwin.so"};
constexpr int kListedModuleCount = 500;   // modules looked at, at most
constexpr size_t kReportBytes = 4096;     // room for every line of a report

struct Report {
    char text[kReportBytes];
    size_t used = 0;
    int visited = 0;

    void Append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (used >= sizeof text - 1) return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(text + used, sizeof text - used, format, args);
        va_end(args);
        if (n > 0) used = std::min(sizeof text - 1, used + size_t(n));
    }
};

bool IsListed(const char* name) {
    for (const char* listed : kListedModules)
        if (std::strcmp(name, listed) == 0) return true;
    return false;
}

bool AddModule(const ZokModuleInfo* module, void* context) {
    auto* report = static_cast<Report*>(context);
    if (++report->visited > kListedModuleCount) return false;
    if (IsListed(module->name))
        report->Append("%s::%lx::%lx\n", module->name, static_cast<unsigned long>(module->base),
                       static_cast<unsigned long>(module->size));
    return true;
}

}  // namespace

int ReportException(const ZokCrashInfo& crash) {
    Report report;
    report.text[0] = '\0';
    report.Append("\nex : %x\nad : %lx\n", crash.code, static_cast<unsigned long>(crash.instruction));
    ZokListModules(AddModule, &report);
    for (int i = 0; i < crash.frameCount && i < kZokCrashFrames; ++i)
        report.Append("%016lx\n", static_cast<unsigned long>(crash.frames[i]));
    ZokReportEvent(kReportSource, report.text);
    return 1;
}

void ReportCaughtException(const char* exportName, const char* what) {
    ZOK_LOG("pagehub/guard", "%s: exception caught: %s\n", exportName ? exportName : "", what ? what : "");
}
