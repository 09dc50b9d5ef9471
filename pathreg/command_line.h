// The command line of the path setup program. Windows hands the program the
// text after its name verbatim; here the arguments (argv[1] onwards) are
// joined with one space each, in order, adding and removing nothing, so a
// directory with spaces or quotes arrives as the installer wrote it when the
// shell splits it at single spaces, and exactly when it is passed as one
// argument. The switch is searched in the joined text; text before it is
// ignored and the directory is everything after it.
#pragma once
#include <optional>
#include <string>

#include "pathreg/text_rules.h"

namespace pathreg {

enum class Mode { kAdd, kDelete };

struct Request {
    Mode mode = Mode::kAdd;
    std::string directory;  // verbatim: quotes, spaces and separators kept
};

inline constexpr const char kAddSwitch[] = "/ADD:";
inline constexpr const char kDeleteSwitch[] = "/DEL:";

// The text after the program name. May throw std::bad_alloc.
std::string JoinArguments(int argc, const char* const* argv);

// "/ADD:" when it appears anywhere, else "/DEL:"; nothing when neither does.
std::optional<Request> ParseCommandLine(const std::string& commandLine, CodePage codePage);

}  // namespace pathreg
