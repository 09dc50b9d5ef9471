// The engine's life as zokocr drives it, in the front end's host order:
// dictionary directory, engine directory, ZOKInitKanjiRecog,
// ZOKInitJPostProc (with post-processing switched on), and at the end
// ZOKTerminateJPostProc and ZOKTerminateKanjiRecog.
#pragma once
#include <string>

#include "zokocr/options.h"

class EngineSession {
public:
    EngineSession() = default;
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Starts the engine; false after its message when it cannot start.
    bool Start(const Options& options);

private:
    bool started_ = false;
    bool postStarted_ = false;
};

// The directory of the libpagehub.so this program runs with.
std::string FrontEndDirectory();
