// Helpers of the front end's tests: binding to one of the engine doubles,
// reaching its controls, and reading the log and the event log back. Each
// test runs in a process of its own (binding is process-wide and permanent).
#pragma once
#include <cstdlib>
#include <string>

#include "pagehub/src/binding/log_exports.h"
#include "pagehub/src/binding/setup_exports.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub/double_control.h"

namespace fronttest {

inline std::string DoubleDir(const char* variant) { return std::string(ZOK_DOUBLE_DIR) + "/" + variant; }

// Logs at level 2 into a fresh file of the scratch directory; returns its path.
inline std::string LogIntoScratch(const std::string& dir) {
    const std::string path = dir + "/front.log";
    ZOKSetLogLevel(2);
    ZOKSetLogFile(path.c_str());
    return path;
}

// Binds the full double (paper kind 1) and loads its controls, cleared.
inline bool BindFullDouble(DoubleControls& controls) {
    if (ZOKSetOCRPath(DoubleDir("full").c_str()) != 0) return false;
    if (!controls.Load(DoubleDir("full") + "/libkanji.so")) return false;
    if (ZOKInitKanjiRecog(1) != 0) return false;
    controls.reset();
    return true;
}

}  // namespace fronttest
