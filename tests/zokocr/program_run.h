// Runs zokocr as a child process, as a user does, and gives back its exit
// code, standard output and standard error; and a scratch directory of the
// test's own.
#pragma once
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs zokocr with the arguments (each quoted for the shell).
ProgramRun RunZokocr(const std::vector<std::string>& args);
// Runs the program at `program` (a copy of zokocr) the same way.
ProgramRun RunProgramAt(const std::string& program, const std::vector<std::string>& args);
// A fresh, empty directory under the test's build directory.
std::string ScratchDir(const std::string& name);
// The whole file, or "" when it cannot be read.
std::string FileText(const std::string& path);
// Runs a shell command; true when it exits 0.
bool Shell(const std::string& command);
// A Python 3 that imports `module` ("python3", else Debian's own
// "/usr/bin/python3" where a python3 of another installation comes first
// on the PATH), or "" when none does.
std::string PythonWith(const std::string& module);
