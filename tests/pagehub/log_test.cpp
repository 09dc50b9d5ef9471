// The shared log: where the load-time set-up puts it under each environment
// (a probe program started in a child process per case), the line format,
// and the logging exports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <map>
#include <optional>

#include "tests/pagehub/front_fixture.h"

namespace {

// Runs the probe with exactly these variables; returns its exit status.
int RunProbe(const std::map<std::string, std::string>& env, const char* argument = nullptr) {
    // The set-up runs when the library is loaded, which has already happened in this process, so
    // every case needs a freshly started program.
    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> pairs;
        for (const auto& [name, value] : env) pairs.push_back(name + "=" + value);
        // execve replaces the whole environment, so the sanitizer options of the test run have to
        // be carried over by hand.
        if (const char* asan = std::getenv("ASAN_OPTIONS")) pairs.push_back(std::string("ASAN_OPTIONS=") + asan);
        std::vector<char*> envp;
        // The pointers are taken only after the last push_back; growing the vector moves the
        // strings and would leave earlier pointers dangling.
        for (auto& p : pairs) envp.push_back(p.data());
        envp.push_back(nullptr);
        const char* probe = ZOK_LOG_PROBE;
        // A null argument simply ends the list early, and the probe then sees no argument.
        char* argv[] = {const_cast<char*>(probe), const_cast<char*>(argument), nullptr};
        execve(probe, argv, envp.data());
        // Reached only when execve fails. _exit keeps the child from running the test program's
        // exit handlers or flushing its copied buffers, and 127 cannot be mistaken for the probe's
        // 0.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Subfolders count as well as files, and a folder that cannot be opened counts as 0.
int FilesIn(const std::string& dir) {
    int count = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++count;
        closedir(d);
    }
    return count;
}

struct LoadCase;
// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* out);

struct LoadCase {
    const char* name;
    // Builds the environment in the scratch directory; returns where the log
    // must be (nullopt: no log file anywhere in the scratch directory).
    std::function<std::optional<std::string>(const std::string& dir, std::map<std::string, std::string>& env)> setUp;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadTimeLog : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTimeLog, PutsTheLogWhereTheEnvironmentSays) {
    const std::string dir = testkit::ScratchDir(std::string("log-") + GetParam().name);
    // Both fallback places point into the scratch directory, so a log written to a default
    // location is still found by the checks.
    std::map<std::string, std::string> env{{"HOME", dir + "/home"}, {"TMPDIR", dir + "/tmp"}};
    mkdir((dir + "/home").c_str(), 0755);
    mkdir((dir + "/tmp").c_str(), 0755);
    // This must come before the probe starts: it edits the environment and creates the folders
    // that the case needs.
    const auto expected = GetParam().setUp(dir, env);
    // The times before and after the run bracket the stamp in the log line, so no exact second has
    // to be guessed.
    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    ASSERT_EQ(RunProbe(env), 0);
    const int32_t after = static_cast<int32_t>(std::time(nullptr));
    if (!expected) {
        // Walks down the nested folders of the PathTooLong case. Each one may hold only the next
        // folder, so its count is 1, and the innermost must be empty. In the other cases there is
        // no such folder and the loop ends at once.
        for (std::string folder = dir + "/long"; Exists(folder); folder += "/" + std::string(100, 'd'))
            EXPECT_EQ(FilesIn(folder), Exists(folder + "/" + std::string(100, 'd')) ? 1 : 0) << folder;
        // Since folders are counted too, this also shows that the MissingDirectory case did not
        // create its missing folder.
        EXPECT_EQ(FilesIn(dir + "/home"), 0);
        EXPECT_EQ(FilesIn(dir + "/tmp"), 0);
        return;
    }
    ASSERT_TRUE(Exists(*expected)) << *expected;
    const std::string text = testkit::ReadFileText(*expected);
    // "<34 dashes>\n<time>::(0)::OS:<version>\n"
    const std::string dashes(34, '-');
    // 35 characters are the 34 dashes and their newline.
    ASSERT_EQ(text.compare(0, 35, dashes + "\n"), 0) << text;
    const std::string line = text.substr(35);
    const auto prefixEnd = line.find("::(0)::OS:");
    ASSERT_NE(prefixEnd, std::string::npos) << text;
    ASSERT_EQ(line.back(), '\n');
    // The marker "::(0)::OS:" is 10 characters long, and 11 also leaves out the final newline. For
    // a 10-digit time and a one-digit version the line has 22 characters, and 22 - 10 - 11 = 1.
    const std::string version = line.substr(prefixEnd + 10, line.size() - prefixEnd - 11);
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789"), std::string::npos) << version;
    // The first newline is also the last character, so nothing follows this one line.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << text;
    const int32_t stamp = std::stoi(line.substr(0, prefixEnd));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

std::string LongDirectory(const std::string& root) {
    // Nested folders up to about 1,000 characters, so that the path cut at
    // the log object's 1,026 characters would still name a file that can be
    // created.
    std::string path = root;
    // Each step adds 101 characters, so the result is 950 to 1,050 long. The file name adds 205
    // more, which puts the full path past 1,026, while every single name stays short enough to be
    // created.
    while (path.size() < 950) {
        path += "/" + std::string(100, 'd');
        mkdir(path.c_str(), 0755);
    }
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Front, LoadTimeLog,
    testing::Values(
        LoadCase{"NoLevel",
                 [](const std::string& dir, auto& env) -> std::optional<std::string> {
                     // A path alone starts no log; a level is needed as well.
                     env["ZOK_LOG_PATH"] = dir + "/home/front.log";
                     return std::nullopt;
                 }},
        LoadCase{"LevelAndPath",
                 [](const std::string& dir, auto& env) -> std::optional<std::string> {
                     env["ZOK_LOG_PATH"] = dir + "/home/front.log";
                     env["ZOK_LOG_LEVEL"] = "2";
                     return dir + "/home/front.log";
                 }},
        LoadCase{"MissingDirectory",
                 [](const std::string& dir, auto& env) -> std::optional<std::string> {
                     env["ZOK_LOG_PATH"] = dir + "/home/missing/front.log";
                     env["ZOK_LOG_LEVEL"] = "2";
                     return std::nullopt;
                 }},
        LoadCase{"LevelNotANumber",
                 [](const std::string& dir, auto& env) -> std::optional<std::string> {
                     env["ZOK_LOG_PATH"] = dir + "/home/front.log";
                     env["ZOK_LOG_LEVEL"] = "abc";
                     return std::nullopt;
                 }},
        LoadCase{"DocumentsFolder",
                 [](const std::string& dir, auto& env) -> std::optional<std::string> {
                     // With a level but no path, the log gets a fixed name directly in HOME.
                     env["ZOK_LOG_LEVEL"] = "2";
                     return dir + "/home/sdk_typeset.log";
                 }},
        LoadCase{"TemporaryFolder",
                 [](const std::string& dir, auto& env) -> std::optional<std::string> {
                     // Without HOME the next choice is TMPDIR, under the same file name.
                     env.erase("HOME");
                     env["ZOK_LOG_LEVEL"] = "2";
                     return dir + "/tmp/sdk_typeset.log";
                 }},
        LoadCase{"PathTooLong",
                 [](const std::string& dir, auto& env) -> std::optional<std::string> {
                     // Kept outside home and tmp, whose counts must stay 0. It is made first
                     // because mkdir creates only one level at a time.
                     mkdir((dir + "/long").c_str(), 0755);
                     const std::string folder = LongDirectory(dir + "/long");
                     env["ZOK_LOG_PATH"] = folder + "/" + std::string(200, 'f') + ".log";
                     env["ZOK_LOG_LEVEL"] = "2";
                     return std::nullopt;
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadTimeLogText, SetLogWritesItsTextLiterally) {
    const std::string dir = testkit::ScratchDir("log-literal");
    const std::string path = dir + "/front.log";
    // The probe's text contains "%s" with no argument to match, so it must not be used as a format
    // string. Its number 7 is printed but does not hold the line back at level 1.
    ASSERT_EQ(RunProbe({{"ZOK_LOG_PATH", path}, {"ZOK_LOG_LEVEL", "1"}}, "line"), 0);
    const std::string text = testkit::ReadFileText(path);
    EXPECT_NE(text.find("::probe(7)::100%s done\n"), std::string::npos) << text;
}

TEST(LogExports, SetLogOutputHandsBackTheStreams) {
    // The test program's own log is ZOK_LOG_PATH of its environment.
    ZOKSetLogLevel(2);
    EXPECT_EQ(ZOKSetLogOutput(stdout), stdout);  // the owned file is closed
    // From here on the previous stream is one that the caller supplied, so it is handed back.
    EXPECT_EQ(ZOKSetLogOutput(stderr), stdout);
    EXPECT_EQ(ZOKSetLogOutput(nullptr), stderr);
    ZOKSetLogLevel(0);
}

TEST(LogExports, SetLogFileTruncatesAndNeverHandsBackItsClosedStream) {
    const std::string dir = testkit::ScratchDir("log-file");
    const std::string first = dir + "/first.log";
    const std::string second = dir + "/second.log";
    {
        // Old content is put in first, so that truncating can be told from appending.
        FILE* old = std::fopen(first.c_str(), "w");
        std::fputs("old text\n", old);
        std::fclose(old);
    }
    ZOKSetLogLevel(2);
    // Starts with no stream set, so the next call has none of the caller's to return.
    ZOKSetLogOutput(nullptr);
    EXPECT_EQ(ZOKSetLogFile(first.c_str()), nullptr);
    ZOKSetLog("test", 1, "one\n");
    EXPECT_EQ(ZOKSetLogFile(second.c_str()), nullptr);  // not the stream it closed
    ZOKSetLog("test", 2, "two\n");
    EXPECT_EQ(ZOKSetLogFile(nullptr), nullptr);  // changes nothing
    ZOKSetLog("test", 3, "three\n");
    const std::string firstText = testkit::ReadFileText(first);
    EXPECT_EQ(firstText.find("old text"), std::string::npos);
    EXPECT_NE(firstText.find("::test(1)::one\n"), std::string::npos);
    // The second file is still the open log at this point, so its lines must have reached the disk
    // without a close.
    const std::string secondText = testkit::ReadFileText(second);
    EXPECT_NE(secondText.find("::test(2)::two\n"), std::string::npos);
    EXPECT_NE(secondText.find("::test(3)::three\n"), std::string::npos);
    ZOKSetLog("test", 4, nullptr);  // nothing
    ZOKSetLogOutput(nullptr);
    ZOKSetLogLevel(0);
}

}  // namespace
