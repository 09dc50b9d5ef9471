// Fuzz target of the registry stand-in's file: the input is the whole file.
// A file that parses must print to text that parses to the same text again.
// Then the file is used through the registry calls: the first key under a
// known root is opened, every value of it queried (size, then data), one
// value set (the file is rewritten) and the rewritten file must read back
// with the new value in it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_file.h"
#include "tests/fuzz/fuzz_files.h"

namespace {
constexpr const char* kAddedName = "FuzzAdded";
constexpr const char kAddedData[] = "C:\\zok";
constexpr uint32_t kAccess = ZOK_KEY_QUERY_VALUE | ZOK_KEY_SET_VALUE;

struct Root {
    const char* prefix;
    ZokHKey handle;
};

const std::string& FilePath() {
    static const std::string path = [] {
        const std::string p = fuzzfiles::ScratchDir("registry") + "/registry.txt";
        setenv("ZOK_REGISTRY_FILE", p.c_str(), 1);
        return p;
    }();
    return path;
}

void UseFirstKey(const zokreg::Hive& hive) {
    const Root roots[] = {{"HKEY_LOCAL_MACHINE\\", ZOK_HKEY_LOCAL_MACHINE}, {"HKEY_CURRENT_USER\\", ZOK_HKEY_CURRENT_USER}};
    for (const zokreg::Key& key : hive.keys) {
        for (const Root& root : roots) {
            const std::string prefix = root.prefix;
            // The calls take C strings: a key named with a NUL cannot be asked for.
            if (key.path.size() <= prefix.size() || !zokreg::NamesEqual(key.path.substr(0, prefix.size()), prefix) ||
                key.path.find('\0') != std::string::npos)
                continue;
            ZokHKey handle = nullptr;
            if (ZokRegOpenKeyEx(root.handle, key.path.c_str() + prefix.size(), 0, kAccess, &handle) != ZOK_ERROR_SUCCESS)
                std::abort();  // a key of a file that parsed must open
            for (const zokreg::Value& v : key.values) {
                if (v.name.find('\0') != std::string::npos) continue;
                uint32_t type = 0, size = 0;
                if (ZokRegQueryValueEx(handle, v.name.c_str(), nullptr, &type, nullptr, &size) != ZOK_ERROR_SUCCESS)
                    std::abort();
                std::vector<uint8_t> data(size);
                if (ZokRegQueryValueEx(handle, v.name.c_str(), nullptr, &type, data.data(), &size) != ZOK_ERROR_SUCCESS)
                    std::abort();
            }
            const int32_t set = ZokRegSetValueEx(handle, kAddedName, 0, ZOK_REG_SZ,
                                                 reinterpret_cast<const uint8_t*>(kAddedData), sizeof kAddedData);
            ZokRegCloseKey(handle);
            if (set != ZOK_ERROR_SUCCESS) return;
            zokreg::Hive again;
            if (zokreg::LoadHive(FilePath(), again) != zokreg::LoadResult::kOk) std::abort();
            zokreg::Key* written = zokreg::FindKey(again, key.path);
            if (!written || !zokreg::FindValue(*written, kAddedName)) std::abort();
            return;
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = FilePath();
    const std::string text(reinterpret_cast<const char*>(data), size);
    zokreg::Hive hive;
    if (!zokreg::ParseHive(text, hive)) return 0;
    const std::string printed = zokreg::SerializeHive(hive);
    zokreg::Hive reread;
    if (!zokreg::ParseHive(printed, reread) || zokreg::SerializeHive(reread) != printed) std::abort();
    if (!fuzzfiles::WriteFile(path, data, size)) return 0;
    UseFirstKey(hive);
    return 0;
}
