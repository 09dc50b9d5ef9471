// The one diagnostic log object of the process (ZOKDebug) and the shared
// pointer g_pDebug through which the three libraries write to it.
//
// Each line starts "%d::%s(%d)::" with the time in seconds since 1970 (as a
// signed 32-bit decimal), the source file name and the line number, followed
// by the caller's message; the stream is flushed after each line. Nothing is
// written at level 0 or below, or when no stream is set.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include "platform/export.h"

class ZOK_VISIBLE ZOKDebug {
public:
    static constexpr int kPathCapacity = 1027;

    // A path longer than kPathCapacity - 1 characters leaves the path empty.
    explicit ZOKDebug(const char* path);
    virtual ~ZOKDebug();

    // Stores the level; closes an owned stream; at a level above 0 with a
    // path, opens the path for appending and owns it.
    void SetLevel(int level);
    // Installs a stream; returns the new stream when an owned one was closed,
    // else the previous stream.
    FILE* SetOutput(FILE* stream);
    void Log(const char* file, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void LogV(const char* file, int line, const char* format, va_list args);
    // Writes text literally after the line prefix (no format expansion).
    void LogText(const char* file, int line, const char* text);

    int Level() const { return level_; }
    FILE* Stream() const { return stream_; }
    const char* Path() const { return path_; }
    bool OwnsStream() const { return ownsStream_ != 0; }

private:
    bool WritePrefix(const char* file, int line);

    uint8_t ownsStream_ = 0;
    char path_[kPathCapacity] = {};
    FILE* stream_ = nullptr;
    int level_ = 0;
};

ZOK_API ZOKDebug* g_pDebug;

// Log through the shared object when it exists: ZOK_LOG("common/zoksetch", "%d\n", v).
#define ZOK_LOG(source, ...)                                      \
    do {                                                          \
        if (g_pDebug) g_pDebug->Log(source, __LINE__, __VA_ARGS__); \
    } while (0)
