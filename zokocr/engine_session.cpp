// Engine start-up and shut-down. The engine lies beside libpagehub.so (the
// program's own directory, bin/, holds none), found with dladdr on one of
// the front end's exports; --engine overrides it. --dict works through
// ZOK_DICT_DIR, which the support library reads at every call.
#include "zokocr/engine_session.h"

#include <dlfcn.h>

#include <cstdlib>

#include "pagehub/include/pagehub.h"
#include "zokocr/faint_print.h"
#include "zokocr/messages.h"

namespace {
// Brings the engine up in a fixed order (environment, engine directory, recognition,
// post-processing) and takes it down in reverse in the destructor. A refused directory or failed
// recognition start ends in a message and false, while failed post-processing only warns. started_
// tells the destructor whether there is anything to end.
constexpr int kPostProcOn = 1;
constexpr int kDictionaryMissing = 512;
}  // namespace

std::string FrontEndDirectory() {
    Dl_info info{};
    // Any address inside the library would do, as dladdr maps it back to the file it was loaded
    // from. Without a match the result is empty; a path without a slash gives ".".
    if (!dladdr(reinterpret_cast<void*>(&ZOKSetOCRPath), &info) || !info.dli_fname) return "";
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool EngineSession::Start(const Options& options) {
    // The final 1 replaces a value inherited from the environment; this has to precede the
    // initialisation, which needs the dictionaries.
    if (!options.dictDir.empty()) setenv("ZOK_DICT_DIR", options.dictDir.c_str(), 1);
    const std::string engineDir = options.engineDir.empty() ? FrontEndDirectory() : options.engineDir;
    const int pathStatus = ZOKSetOCRPath(engineDir.c_str());
    // Kept for faint_print.cpp, which looks up libkanji.so under this same path.
    SetEngineDirectory(engineDir);
    if (pathStatus != 0) {
        Message("the engine cannot start: engine directory " + engineDir + " refused (status " +
                std::to_string(pathStatus) + ")");
        return false;
    }
    const int status = ZOKInitKanjiRecog(options.paper);
    if (status != 0) {
        std::string text = "the engine cannot start (status " + std::to_string(status) + ")";
        if (status == ZOK_LOAD_ENGINE) text += ": libkanji.so cannot be loaded from " + engineDir;
        if (status == kDictionaryMissing) {
            const char* dir = std::getenv("ZOK_DICT_DIR");
            text += std::string(": the dictionaries cannot be read from ") +
                    (dir && *dir ? dir : "the default dictionary directory");
        }
        Message(text);
        // started_ is still false here, so the destructor will not make this call.
        ZOKTerminateKanjiRecog();
        return false;
    }
    // Set before post-processing is tried, so the engine is ended even if that step fails.
    started_ = true;
    const int postStatus = ZOKInitJPostProc();
    if (postStatus == 0) {
        postStarted_ = true;
        if (options.post) ZOKSetPostProcMode(kPostProcOn);
    } else {
        Message("warning: language post-processing cannot start (status " + std::to_string(postStatus) +
                "); reading goes on without it");
    }
    return true;
}

EngineSession::~EngineSession() {
    if (!started_) return;
    ZOKTerminateJPostProc();
    ZOKTerminateKanjiRecog();
}
