// Environment variables set for a scope, and the presence of the
// dictionary files.
#include "tests/kit/env_scope.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/basis/process/dict_dir.h"

namespace testkit {

// Saves a variable's earlier value before setting the new one, and restores it or its absence on
// destruction; a separate check stats the dictionary files. had_ tells an empty value from an
// unset one. Scopes on the same name must end in reverse order.
EnvScope::EnvScope(const std::string& name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name.c_str())) {
        had_ = true;
        old_ = old;
    }
    setenv(name.c_str(), value.c_str(), 1);
}

EnvScope::~EnvScope() {
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

bool DictionaryFilesPresent(std::initializer_list<const char*> names) {
    const std::string dir = basis::DictionaryDirUtf8();
    for (const char* name : names) {
        struct stat st {};
        if (stat((dir.empty() ? std::string(name) : dir + "/" + name).c_str(), &st) != 0) return false;
    }
    return true;
}

}  // namespace testkit
