// The work of the path setup program after start-up: parse the command line,
// read the machine's PATH, add or remove the directory, write the value back
// with its type, tell running programs, and return the exit code. Failures
// go to the debug output, one line each.
#pragma once
#include <string>

#include "pathreg/text_rules.h"

namespace pathreg {

inline constexpr const char kEnvironmentKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr const char kPathValue[] = "PATH";
inline constexpr const char kEnvironmentArea[] = "Environment";
inline constexpr unsigned kBroadcastTimeoutMs = 5000;

int RunPathSetup(const std::string& commandLine, CodePage codePage);

}  // namespace pathreg
