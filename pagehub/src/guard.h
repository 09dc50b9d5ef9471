// The crash guard of the exports: RunGuarded runs an export's body inside a
// guard frame of the platform layer. A caught crash writes one event-log
// report (ReportException), stores back the per-call switches that the body
// registered with PutBackOnCrash, and makes the export return its crash
// value. A C++ exception that reaches the guard gives the crash value too,
// with a log line instead of an event-log entry.
#pragma once
#include <csetjmp>
#include <exception>
#include <type_traits>

#include "platform/win/crash_guard.h"

// Formats the report of a caught crash and writes it to the event log under
// the source "pagehub"; returns 1 (handled).
int ReportException(const ZokCrashInfo& crash);
// Logs an exception caught at an export.
void ReportCaughtException(const char* exportName, const char* what);

// Registers a value to store back into *where when the current guarded call
// crashes: call it with the old value before setting a per-call switch.
inline bool PutBackOnCrash(int* where, int value) { return ZokGuardPutBackOnCrash(where, value); }

// Runs body() under the guard; crashValue when it crashes or throws. For a
// body without result, pass a void lambda and no crash value.
template <class Result, class Body>
Result RunGuarded(const char* exportName, Result crashValue, Body&& body) {
    ZokGuardFrame frame;
    if (sigsetjmp(frame.jump, 1) != 0) {
        ZokGuardRecover(&frame);
        ReportException(frame.crash);
        return crashValue;
    }
    ZokGuardEnter(&frame);
    try {
        Result result = body();
        ZokGuardLeave(&frame);
        return result;
    } catch (const std::exception& error) {
        ZokGuardRecover(&frame);
        ReportCaughtException(exportName, error.what());
    } catch (...) {
        ZokGuardRecover(&frame);
        ReportCaughtException(exportName, "unknown exception");
    }
    return crashValue;
}

template <class Body>
void RunGuardedVoid(const char* exportName, Body&& body) {
    ZokGuardFrame frame;
    if (sigsetjmp(frame.jump, 1) != 0) {
        ZokGuardRecover(&frame);
        ReportException(frame.crash);
        return;
    }
    ZokGuardEnter(&frame);
    try {
        body();
        ZokGuardLeave(&frame);
        return;
    } catch (const std::exception& error) {
        ZokGuardRecover(&frame);
        ReportCaughtException(exportName, error.what());
    } catch (...) {
        ZokGuardRecover(&frame);
        ReportCaughtException(exportName, "unknown exception");
    }
}
