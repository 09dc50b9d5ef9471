// Where an output's bytes go, written safely. A file output is written to a
// temporary file beside its target (same folder, so the rename stays on one
// file system) and renamed over the target only when every byte is written
// and flushed to the disk (fsync of the file, then of the folder): a run
// that fails leaves the old file as it was and no partial file, and the
// temporary file is removed. Standard output is written as it comes and
// flushed at the end. Every write, flush and close is checked; the first
// failure is kept as "PATH: cannot be written: REASON" with the system's
// reason (strerror), and later writes are refused.
#pragma once
#include <memory>
#include <string>
#include <string_view>

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // False once a write has failed.
    virtual bool Write(std::string_view bytes) = 0;
    // Flushes and, for a file, puts it in place; false on failure.
    virtual bool Commit() = 0;
    // Gives the output up: a file's temporary is removed, the target kept.
    virtual void Abandon() = 0;
    // The first failure's message ("" while none).
    const std::string& Failure() const { return failure_; }
    // What messages call the output: its path, or "standard output".
    virtual const std::string& Name() const = 0;

protected:
    bool Fail(const std::string& reason);
    std::string failure_;
};

// A sink for `path` ("" is standard output); *error (and null) when the
// temporary file cannot be made.
std::unique_ptr<OutputSink> OpenOutput(const std::string& path, std::string* error);

// Standard output and standard error stay usable when a reader of standard
// output goes away: the broken pipe becomes a failed write (EPIPE), not a
// signal that ends the run with nothing said.
void IgnoreBrokenPipes();
