// ZOKDebug: owns or borrows one stream and writes prefixed, flushed lines.
#include "platform/basis/process/debug_log.h"

#include <cstring>
#include <ctime>

#include "platform/win/keyboard.h"

ZOK_VISIBLE ZOKDebug* g_pDebug = nullptr;

ZOKDebug::ZOKDebug(const char* path) {
    // A path that does not fit is not cut short (that would name another
    // file): the object keeps no path, and logging stays off.
    if (path && std::strlen(path) < size_t(kPathCapacity)) std::memcpy(path_, path, std::strlen(path) + 1);
    // Comes after the path is copied, because SetLevel opens path_ at a level above 0.
    SetLevel(ZokGetLogLevelFromKeys());
}

ZOKDebug::~ZOKDebug() {
    // A borrowed stream is left open for its owner.
    if (ownsStream_ && stream_) std::fclose(stream_);
}

// An owned file is closed and reopened even when the level stays the same. A borrowed stream stays
// in place unless the level is above 0 and a path is held; then it is replaced without being
// closed, and a failed open leaves no stream at all.
void ZOKDebug::SetLevel(int level) {
    level_ = level;
    if (ownsStream_) {
        if (stream_) std::fclose(stream_);
        stream_ = nullptr;
        ownsStream_ = 0;
    }
    if (level_ > 0 && path_[0] != '\0') {
        stream_ = std::fopen(path_, "a");
        ownsStream_ = stream_ ? 1 : 0;
    }
}

// The new stream is always borrowed. After an owned one is closed its pointer is no longer valid,
// so the new stream is returned instead; otherwise the caller gets the previous stream back and
// can reinstall it later.
FILE* ZOKDebug::SetOutput(FILE* stream) {
    if (ownsStream_) {
        if (stream_) std::fclose(stream_);
        ownsStream_ = 0;
        stream_ = stream;
        return stream;
    }
    FILE* previous = stream_;
    stream_ = stream;
    return previous;
}

bool ZOKDebug::WritePrefix(const char* file, int line) {
    if (level_ <= 0 || !stream_) return false;
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    std::fprintf(stream_, "%d::%s(%d)::", now, file ? file : "", line);
    return true;
}

void ZOKDebug::LogV(const char* file, int line, const char* format, va_list args) {
    if (!WritePrefix(file, line)) return;
    if (format) std::vfprintf(stream_, format, args);
    // Flushed per line so that the text has left the process's buffer if it ends abruptly.
    std::fflush(stream_);
}

void ZOKDebug::Log(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogV(file, line, format, args);
    va_end(args);
}

void ZOKDebug::LogText(const char* file, int line, const char* text) {
    if (!WritePrefix(file, line)) return;
    if (text) std::fputs(text, stream_);
    std::fflush(stream_);
}
