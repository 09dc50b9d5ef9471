// Shared pieces of the registry and program tests: registry file texts, a
// scratch directory per test, and a runner that starts a program with a
// chosen environment, an optional file-size limit and captured output.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace pathregtest {

inline constexpr const char kEnvironmentSection[] =
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment]\n";

// One value line: name=type:length:data\n with the length counted.
std::string ValueLine(const std::string& name, const std::string& type, const std::string& data);
// A registry file with the environment key holding PATH of the given type,
// plus an unrelated value before it and another key after it.
std::string FileWithPath(const std::string& type, const std::string& path);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
ino_t InodeOf(const std::string& path);
// Names in a directory other than "." and "..".
std::vector<std::string> DirectoryEntries(const std::string& dir);
// A fresh scratch directory named after the running test.
std::string TestDir();

struct RunResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string registryFile;       // ZOK_REGISTRY_FILE; unset when empty and !setEmptyVariable
    bool setEmptyVariable = false;  // set ZOK_REGISTRY_FILE to ""
    std::string locale = "C";       // LC_ALL
    long fileSizeLimit = -1;        // RLIMIT_FSIZE in bytes; -1 no limit
};

// Runs the path setup program with these arguments (argv[1] onwards).
RunResult RunPathreg(const std::vector<std::string>& args, const RunOptions& options);

// Runs body in a child process with RLIMIT_FSIZE set (SIGXFSZ ignored) and
// the registry variable set; returns the child's exit status.
int RunInChildWithFileLimit(const std::string& registryFile, long limitBytes, const std::function<int()>& body);

}  // namespace pathregtest
