// zokocr under a limit of its address space (the shell's ulimit -v): a
// page that needs more memory than the limit leaves ends the run with a
// message and one of the program's exit codes, never with an abort or a
// signal; with room for its runs the speck census of a black page of
// 12,000 dots a side (a few runs per row) lets the page be read. The page is
// a 1-bit PNG written here with libpng (about 18 KB). Left out under the
// sanitizers, whose shadow memory needs more address space than any limit.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/zokocr/program_run.h"

namespace {

constexpr int kSide = 12000;

bool WriteBlackPng(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kSide, kSide, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row((kSide + 7) / 8, 0);  // grey 0: black
    for (int y = 0; y < kSide; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

struct LimitedRun {
    bool exited = false;
    int code = -1;
    std::string err;
};

LimitedRun RunLimited(long kib, const std::string& page, const std::string& dir) {
    const std::string err = dir + "/err." + std::to_string(kib);
    const std::string command = "ulimit -v " + std::to_string(kib) + "; exec '" + std::string(ZOKOCR_PROGRAM) +
                                "' --quiet --dpi 400 '" + page + "' '" + dir + "/out' 2>'" + err + "'";
    const int status = std::system(("sh -c \"" + command + "\"").c_str());
    LimitedRun run;
    run.exited = status != -1 && WIFEXITED(status);
    run.code = run.exited ? WEXITSTATUS(status) : -1;
    run.err = FileText(err);
    return run;
}

TEST(MemoryLimit, EveryLimitEndsWithAMessageAndAnExitCode) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limits";
#endif
    const std::string dir = ScratchDir("memory_limit");
    const std::string page = dir + "/black.png";
    ASSERT_TRUE(WriteBlackPng(page));
    // From too little to load the page up to room for all of it (the
    // census once kept every dot of the page: 2.6 GB).
    for (long kib : {150000L, 200000L, 250000L, 280000L, 320000L, 400000L, 800000L}) {
        SCOPED_TRACE(kib);
        const LimitedRun run = RunLimited(kib, page, dir);
        ASSERT_TRUE(run.exited) << "ended by a signal";
        EXPECT_TRUE(run.code == 0 || run.code == 3 || run.code == 5) << run.code << "\n" << run.err;
        if (run.code != 0) {
            EXPECT_NE(run.err.find("zokocr: "), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.err.find("bad_alloc"), std::string::npos) << run.err;
        if (kib >= 400000L) {
            EXPECT_EQ(run.code, 0) << run.err;
        }
    }
}

}  // namespace
