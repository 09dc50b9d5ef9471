// EngineConst: the engine's own small settings object: a debugging flag, a
// log stream, and the depth of the innermost armed area recovery frame.
#pragma once
#include <cstdio>

class EngineConst {
public:
    static constexpr int kNoFrame = -1;

    EngineConst();
    virtual ~EngineConst();
    // Flushes the stream, closes it unless it is stdout or stderr, forgets it.
    virtual void CloseStream();
    // Writes "Debugging Start\n" / "Debugging End\n" on a change, then stores the flag.
    virtual void SetDebugging(bool on);
    virtual bool IsDebugging() const;

    FILE* Stream() const { return stream_; }
    void SetStream(FILE* stream) { stream_ = stream; }

    int jumpDepth = kNoFrame;

private:
    bool debugging_ = false;
    FILE* stream_ = nullptr;
};

// The one instance, created by the load-time initialiser.
EngineConst& GetEngineConst();
