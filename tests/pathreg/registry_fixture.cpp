// Test helpers: file texts, files, and running a child with fork and exec.
#include "registry_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/kit/page_builder.h"

// Registry texts are composed here, written to scratch files, and handed to child processes whose
// results are collected. RunPathreg prepares arguments and environment first, then forks; the
// child redirects its output to temporary files, applies the size limit and executes the program,
// while the parent waits before reading those files. RunInChildWithFileLimit forks the same way
// but runs a function in the child without exec. Both keep the limit and the changed environment
// out of the test process.
extern char** environ;

namespace pathregtest {

// ValueLine("PATH", "sz", "C:\\a") gives "PATH=sz:4:C:\a" and a newline. The count is of the data
// as written, so a dword given as "08000000" gets length 8, not 4.
std::string ValueLine(const std::string& name, const std::string& type, const std::string& data) {
    return name + "=" + type + ":" + std::to_string(data.size()) + ":" + data + "\n";
}

// The second PATH, under HKEY_CURRENT_USER, exposes an edit that matches the value name but not
// the key.
std::string FileWithPath(const std::string& type, const std::string& path) {
    return std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zok]\n") + ValueLine("Version", "sz", "1.0") +
           kEnvironmentSection + ValueLine("TEMP", "expand_sz", "%SystemRoot%\\TEMP") + ValueLine("PATH", type, path) +
           ValueLine("NUMBER_OF_PROCESSORS", "dword", "08000000") + "[HKEY_CURRENT_USER\\Environment]\n" +
           ValueLine("PATH", "sz", "C:\\Users\\me\\bin");
}

std::string ReadFile(const std::string& path) { return testkit::ReadFileText(path); }

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Gives 0 when the file cannot be examined, so two missing files would compare equal.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::string TestDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("pathreg-") + info->test_suite_name() + "-" + info->name();
    // Parameterised suites and tests have '/' in their names, which would otherwise be taken as
    // subdirectories.
    for (char& c : name)
        if (c == '/') c = '_';
    return testkit::ScratchDir(name);
}

namespace {

// Environment for the child: ours without the variables the test controls.
std::vector<std::string> ChildEnvironment(const RunOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // These are dropped even when nothing replaces them, so a registry path or locale set in
        // the caller's shell cannot reach the child.
        if (name == "ZOK_REGISTRY_FILE" || name == "LC_ALL" || name == "LC_CTYPE" || name == "LANG") continue;
        env.push_back(entry);
    }
    if (!options.registryFile.empty() || options.setEmptyVariable)
        env.push_back("ZOK_REGISTRY_FILE=" + options.registryFile);
    env.push_back("LC_ALL=" + options.locale);
    return env;
}

void LimitFileSize(long limitBytes) {
    if (limitBytes < 0) return;
    // An ignored signal stays ignored across execve, so this also holds for the program started
    // afterwards.
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(limitBytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

RunResult RunPathreg(const std::vector<std::string>& args, const RunOptions& options) {
    char outTemplate[] = "/tmp/pathreg-out-XXXXXX";
    char errTemplate[] = "/tmp/pathreg-err-XXXXXX";
    const int outFd = mkstemp(outTemplate);
    const int errFd = mkstemp(errTemplate);
    RunResult result;
    if (outFd < 0 || errFd < 0) return result;

    std::vector<std::string> argvText{PATHREG_PROGRAM};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into argvText, which must not grow or go away before execve.
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = ChildEnvironment(options);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        dup2(errFd, 2);
        // The captured outputs are regular files, so the limit applies to them as well as to the
        // registry file.
        LimitFileSize(options.fileSizeLimit);
        execve(PATHREG_PROGRAM, argv.data(), envp.data());
        // Reached only when execve fails. _exit avoids running the test process's exit handlers
        // and flushing its copied buffers a second time.
        _exit(127);
    }
    int status = 0;
    // A child killed by a signal leaves exitCode at -1. Waiting first also ensures that the output
    // files are complete when read.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    close(outFd);
    close(errFd);
    result.out = ReadFile(outTemplate);
    result.err = ReadFile(errTemplate);
    unlink(outTemplate);
    unlink(errTemplate);
    return result;
}

int RunInChildWithFileLimit(const std::string& registryFile, long limitBytes, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("ZOK_REGISTRY_FILE", registryFile.c_str(), 1);
        LimitFileSize(limitBytes);
        // Only the low eight bits of the result reach the parent, so body should return values
        // from 0 to 255.
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace pathregtest
