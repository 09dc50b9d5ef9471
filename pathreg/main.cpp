// The path setup program: adds a directory to, or removes it from, the
// machine-wide PATH ("/ADD:dir" or "/DEL:dir"), reporting by exit code.
#include <cstdio>

#include "pathreg/exit_codes.h"
#include "pathreg/path_setup.h"
#include "pathreg/start_up.h"

int main(int argc, char** argv) {
    pathreg::StartUpState state;
    if (!pathreg::StartUp(argc, argv, state)) {
        std::fputs(pathreg::kStartUpFailedMessage, stdout);
        return PATHREG_EXIT_INIT_FAILED;
    }
    return pathreg::RunPathSetup(state.commandLine, state.codePage);
}
