// Shared helpers of the TIFF tests: deterministic test pages, running the
// libtiff and netpbm tools, loading pages and comparing dots.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kanji/imagelib/tiff/img_extra.h"
#include "tests/kit/page_builder.h"

namespace tifftest {

// A page of runs of many lengths (1 to 63, make-up lengths, runs of over a
// thousand dots), rows often close copies of the row above so that every
// two-dimensional mode occurs. Deterministic for a seed.
testkit::Bitmap MakeRunsPage(int width, int height, uint32_t seed);

// A page wider than 2560 dots with white and black runs over 2560.
testkit::Bitmap MakeWidePage(int width, int height);

// Every row twice.
testkit::Bitmap DoubleRows(const testkit::Bitmap& page);

// Quotes a path for the shell.
std::string Q(const std::string& path);

// Runs a shell command with its output into `log`; the exit status.
int Run(const std::string& command, const std::string& log = "/dev/null");

// True when all the named programs are installed.
bool HaveTools(const std::vector<std::string>& programs);

struct Loaded {
    int status = -1;
    ZOK_IMGEXTRA extra{};
    testkit::Bitmap image;
};

// Loads a page (from 1) with ZOK2LoadTiffEX.
Loaded Load(const std::string& path, int page = 1);

// Equal dots inside the expected image's size, and the rest of every row
// (the padding up to the bytes per row) white.
::testing::AssertionResult SameDots(const testkit::Bitmap& expected, const testkit::Bitmap& got);

// A file's bytes, and writing bytes to a file.
std::vector<uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tifftest
