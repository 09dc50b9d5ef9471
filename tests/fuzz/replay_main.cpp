// Runs files (or every file of directories) through the fuzz target, so
// that the seed corpus and any crash reproducer are checked in every build.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Hands each named file, and the entries of each named directory, to the fuzz entry point as one
// whole input, with this main in place of the fuzzer's own driver. main sorts out the paths and
// counts inputs and failures, while RunFile reads and runs a single one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int RunFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    // An empty file gives an empty vector and is still run, with size 0.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int failures = 0, files = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st {};
        if (stat(argv[i], &st) != 0) {
            std::fprintf(stderr, "no such path %s\n", argv[i]);
            ++failures;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            failures += RunFile(argv[i]);
            ++files;
            continue;
        }
        DIR* dir = opendir(argv[i]);
        while (dirent* entry = dir ? readdir(dir) : nullptr) {
            // Drops "." and "..", and hidden files with them.
            if (entry->d_name[0] == '.') continue;
            failures += RunFile(std::string(argv[i]) + "/" + entry->d_name);
            ++files;
        }
        if (dir) closedir(dir);
    }
    std::printf("%d inputs replayed\n", files);
    // A run that met no input fails too, so an empty corpus cannot pass unnoticed.
    return failures || files == 0 ? 1 : 0;
}
