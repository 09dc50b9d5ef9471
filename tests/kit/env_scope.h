// Test kit: sets an environment variable for the life of the object and puts
// the earlier value (or its absence) back afterwards; tells whether the
// dictionary files a test needs are there.
#pragma once
#include <initializer_list>
#include <string>

namespace testkit {

class EnvScope {
public:
    EnvScope(const std::string& name, const std::string& value);
    ~EnvScope();
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// The dictionary directory the engine reads, for the life of the object.
class DictDirScope : public EnvScope {
public:
    explicit DictDirScope(const std::string& dir) : EnvScope("ZOK_DICT_DIR", dir) {}
};

// Whether every named file is in the dictionary directory the engine reads
// (the generated dictionaries are missing only when the build made none).
bool DictionaryFilesPresent(std::initializer_list<const char*> names);

}  // namespace testkit
