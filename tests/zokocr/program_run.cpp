// Child runs through the shell, with standard output and error redirected
// to files of a scratch directory and read back.
#include "tests/zokocr/program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/kit/scratch_cleanup.h"

namespace {
std::string Quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string PythonWith(const std::string& module) {
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (Shell(std::string(python) + " -c 'import " + module + "' >/dev/null 2>&1")) return python;
    return "";
}

std::string ScratchDir(const std::string& name) {
    // ctest runs each case in its own process, side by side: a suite's
    // directory is the process's own, so that one case's set-up never
    // removes the files another is reading.
    const std::string dir = std::string(ZOK_TEST_BINARY_DIR) + "/scratch/" + name + "." + std::to_string(getpid());
    Shell("rm -rf " + Quoted(dir) + " && mkdir -p " + Quoted(dir));
    testkit::RemoveAtExit(dir);
    return dir;
}

ProgramRun RunZokocr(const std::vector<std::string>& args) { return RunProgramAt(ZOKOCR_PROGRAM, args); }

ProgramRun RunProgramAt(const std::string& program, const std::vector<std::string>& args) {
    const std::string dir = ScratchDir("run");
    std::string command = Quoted(program);
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " >" + Quoted(dir + "/out") + " 2>" + Quoted(dir + "/err");
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = FileText(dir + "/out");
    run.err = FileText(dir + "/err");
    return run;
}
