// zokocr: page images in, UTF-8 text or JSON out, through the front end
// libpagehub.so. See UsageText (options.cpp) for the command line.
#include <cstdio>
#include <new>

#include "zokocr/cli/exit_codes.h"
#include "zokocr/cli/messages.h"
#include "zokocr/cli/options.h"
#include "zokocr/cli/run.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZOKOCR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOKOCR_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef ZOKOCR_ADDRESS_SANITIZER
// The sanitizer build: Poppler's font look-up (a PDF page with text being
// rendered) keeps fontconfig's patterns to the process's end, which
// LeakSanitizer would report as the program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {
constexpr const char* kVersion = "zokocr " ZOKOCR_VERSION;  // the project version, from the build
}

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        Message(error + " (zokocr --help gives the usage)");
        return ZOKOCR_EXIT_USAGE;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return ZOKOCR_EXIT_OK;
    }
    if (options.version) {
        std::printf("%s\n", kVersion);
        return ZOKOCR_EXIT_OK;
    }
    // A memory failure that no stage took care of ends the run with its
    // message and the code of a failed recognition, never with an abort.
    try {
        return options.bench ? RunBench(options) : RunReading(options);
    } catch (const std::bad_alloc&) {
        Message("out of memory: the reading stops");
        return ZOKOCR_EXIT_RECOGNITION;
    }
}
