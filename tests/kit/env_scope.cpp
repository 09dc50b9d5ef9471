// Environment variables set for a scope.
#include "tests/kit/env_scope.h"

#include <cstdlib>

namespace testkit {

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

}  // namespace testkit
