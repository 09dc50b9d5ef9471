// A program that only loads libpagehub.so, so that a test can watch the
// load-time log set-up under an environment of its choice. With the argument
// "line", it also writes one log line through ZOKSetLog.
#include <cstring>

#include "pagehub/src/binding/log_exports.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "line") == 0) ZOKSetLog("probe", 7, "100%s done\n");
    return 0;
}
