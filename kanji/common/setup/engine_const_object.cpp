// The EngineConst object: created by the library's load-time initialiser.
#include "kanji/common/setup/engine_const_object.h"

#include "kanji/common/setup/load_order.h"

// Keeps a debugging flag and a log stream that starts as stdout; turning the flag on or off writes
// a marker line to the stream while there is one.
EngineConst::EngineConst() : stream_(stdout) {}

EngineConst::~EngineConst() { CloseStream(); }

void EngineConst::CloseStream() {
    if (!stream_) return;
    std::fflush(stream_);
    if (stream_ != stdout && stream_ != stderr) std::fclose(stream_);
    // With the stream null, a second CloseStream returns at once, so the destructor does not close
    // the same file twice.
    stream_ = nullptr;
}

void EngineConst::SetDebugging(bool on) {
    if (stream_ && debugging_ && !on) {
        std::fputs("Debugging End\n", stream_);
        std::fflush(stream_);
    }
    if (stream_ && !debugging_ && on) {
        std::fputs("Debugging Start\n", stream_);
        std::fflush(stream_);
    }
    debugging_ = on;
}

bool EngineConst::IsDebugging() const { return debugging_; }

EngineConst& GetEngineConst() { return KanjiLoadState().engineConst; }
