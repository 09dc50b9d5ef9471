// Start-up: take LC_CTYPE from the environment (an unknown locale leaves the
// "C" locale, whose rules are Shift-JIS here) and build the command line.
#include "pathreg/start_up.h"

#include <clocale>
#include <new>

#include "pathreg/command_line.h"

namespace pathreg {

bool StartUp(int argc, const char* const* argv, StartUpState& state) {
    std::setlocale(LC_CTYPE, "");
    state.codePage = CodePageOfLocale();
    try {
        state.commandLine = JoinArguments(argc, argv);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace pathreg
