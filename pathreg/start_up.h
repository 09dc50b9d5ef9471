// Start-up of the path setup program: the locale's character rules and the
// command-line text. Failing here ends the program with exit code 1.
#pragma once
#include <string>

#include "pathreg/text_rules.h"

namespace pathreg {

struct StartUpState {
    std::string commandLine;
    CodePage codePage = CodePage::kShiftJis;
};

// The message printed to standard output when start-up fails.
inline constexpr const char kStartUpFailedMessage[] = "致命的なエラー: MFC の初期化ができませんでした。\n";

// False when the state cannot be built (no memory).
bool StartUp(int argc, const char* const* argv, StartUpState& state);

}  // namespace pathreg
