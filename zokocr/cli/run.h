// One run of zokocr over parsed options: the engine started once, every
// file and page read, the output written (text or JSON, or the bench's
// table), the exit code returned.
#pragma once
#include "zokocr/cli/options.h"

int RunReading(const Options& options);
int RunBench(const Options& options);
