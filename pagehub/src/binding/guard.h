// The crash guard of the exports: RunGuarded runs an export's body inside a
// guard frame of the platform layer (one frame stack per thread). A caught
// crash stores back the per-call switches that the body registered with
// PutBackOnCrash, writes one event-log report (ReportException), puts back
// the modes that crash_aftermath.h names, and makes the export return its
// crash value. A C++ exception that reaches the guard gives the crash value
// too, with a log line instead of an event-log entry. Both hold the
// exports' process-wide lock (export_lock.h) for the whole call.
#pragma once
#include <csetjmp>
#include <exception>
#include <type_traits>
#include <utility>

#include "pagehub/src/binding/crash_aftermath.h"
#include "pagehub/src/binding/export_lock.h"
#include "platform/win/crash_guard.h"

// Formats the report of a caught crash and writes it to the event log under
// the source "pagehub"; returns 1 (handled).
int ReportException(const ZokCrashInfo& crash);
// Logs an exception caught at an export.
void ReportCaughtException(const char* exportName, const char* what);

// Registers a value to store back into *where when the current guarded call
// crashes: call it with the old value before setting a per-call switch.
inline bool PutBackOnCrash(int* where, int value) { return ZokGuardPutBackOnCrash(where, value); }
// The same for a switch that a callback sets again and again inside one
// guarded call: registered once per call, so that the frame's room lasts.
inline bool PutBackOnCrashOnce(int* where, int value) {
    const ZokGuardFrame* frame = ZokGuardInnermost();
    if (frame == nullptr) return false;
    for (int i = 0; i < frame->putBackCount; ++i)
        if (frame->putBack[i].where == where) return true;
    return ZokGuardPutBackOnCrash(where, value);
}

// Runs body() inside a guard frame: true when it returned, false after a
// caught crash (reported, switches and modes put back). An exception leaves
// the frame and goes on. The crash path reads only the frame and the entry
// state, which is set before the sigsetjmp and never changed after it. The
// levels of the export lock that nested exports took inside the frame are
// released after a jump, since their own releases were jumped over.
template <class Body>
bool RunInGuardFrame(Body& body) {
    const CallEntryState entry = TakeCallEntryState();
    const int lockDepth = ExportLockDepth();
    ZokGuardFrame frame;
    if (sigsetjmp(frame.jump, 1) != 0) {
        ReleaseExportLockTo(lockDepth);
        ZokGuardRecover(&frame);
        ReportException(frame.crash);
        PutBackAfterCrash(entry);
        return false;
    }
    ZokGuardEnter(&frame);
    try {
        body();
    } catch (...) {
        ZokGuardRecover(&frame);
        throw;
    }
    ZokGuardLeave(&frame);
    return true;
}

// Runs body() under the guard, without the exports' lock; crashValue when
// it crashes or throws. Exports use RunGuarded.
template <class Result, class Body>
Result RunUnderGuard(const char* exportName, Result crashValue, Body&& body) {
    Result result = crashValue;
    auto call = [&]() { result = body(); };
    try {
        if (!RunInGuardFrame(call)) return crashValue;
    } catch (const std::exception& error) {
        ReportCaughtException(exportName, error.what());
        return crashValue;
    } catch (...) {
        ReportCaughtException(exportName, "unknown exception");
        return crashValue;
    }
    return result;
}

// Runs an export's body: under the exports' lock and the guard; crashValue
// when it crashes or throws.
template <class Result, class Body>
Result RunGuarded(const char* exportName, Result crashValue, Body&& body) {
    const ExportLock lock;
    return RunUnderGuard(exportName, crashValue, std::forward<Body>(body));
}

// The same for a body without result.
template <class Body>
void RunGuardedVoid(const char* exportName, Body&& body) {
    const ExportLock lock;
    auto call = [&]() { body(); };
    try {
        RunInGuardFrame(call);
    } catch (const std::exception& error) {
        ReportCaughtException(exportName, error.what());
    } catch (...) {
        ReportCaughtException(exportName, "unknown exception");
    }
}
